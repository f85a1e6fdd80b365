#pragma once
// "Statystyka pliku" (Tf_Statystyka) and "Właściwości" (TProperties): made on first use and kept
// for the run; shown without blocking while the main window is disabled, which they enable again
// when they close. Each can close itself and open the other. The figures are stats:: and props::.

#include "tools/FileProperties.h"
#include "tools/TextStatistics.h"

#include <QDialog>
#include <QHash>

class QGridLayout;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kalmo
{

class MainWindow;

class StatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsWindow(MainWindow& window);

    /// Statystyki1Click: counts the document and shows the window.
    void open();
    /// The value shown beside a label ("Litery:" → "9").
    QString value(const QString& label) const;
    int bar(const QString& label) const;
    QPushButton* propertiesButton() const { return m_properties; }

    /// Set by the feature: opens the properties window.
    std::function<void()> openProperties;

protected:
    void done(int result) override;

private:
    MainWindow& m_window;
    QHash<QString, QLabel*> m_values;
    QHash<QString, QProgressBar*> m_bars;
    QPushButton* m_properties = nullptr;
};

class PropertiesWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PropertiesWindow(MainWindow& window);

    /// W1Click: reads the document's file and shows the window.
    void open();
    QString value(const QString& label) const;
    QPushButton* statisticsButton() const { return m_statistics; }

    std::function<void()> openStatistics;

protected:
    void done(int result) override;

private:
    MainWindow& m_window;
    QHash<QString, QLabel*> m_values;
    QLabel* m_icon = nullptr;
    QLabel* m_programIcon = nullptr;
    QPushButton* m_statistics = nullptr;
};

/// Danezokienka1Click: the file's properties inserted at the caret, one undo step per line.
void insertFileProperties(MainWindow& window);

} // namespace kalmo
