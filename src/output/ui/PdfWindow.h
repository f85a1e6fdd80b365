#pragma once
// "Utwórz plik PDF ..." (Tf_CreatePDF): the page size, orientation, text size, font and wrapping
// of the PDF export, the page preview, and "Utwórz", which writes the file. Made once per main
// window and reused; the document settings (PdfPropertiesWindow) live as long as it does.

#include "output/PdfWriter.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QStatusBar;

namespace kalmo
{

class PdfPreview;
class PdfPropertiesWindow;

class PdfWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PdfWindow(QWidget* parent = nullptr);
    ~PdfWindow() override;

    /// Takes a copy of the document's lines, selects "Times New Roman", "Średnia", "A4" and
    /// portrait, and builds the preview. `fileName` is the document's, empty when untitled.
    void prepare(const QStringList& lines, const QString& fileName, int tabWidth = 8);

    /// "Właściwości dokumentu PDF": the properties window, modal to this one.
    void openProperties();
    /// "Utwórz": asks for the file, writes it, opens it and closes the window. Returns whether
    /// the file was written.
    bool create();

    const pdf::PdfLayout& layout() const { return m_layout; }
    pdf::DocumentSettings& settings() { return m_settings; }
    PdfPreview* preview() const { return m_preview; }
    /// Recomputes the layout from the controls and rebuilds the preview.
    void rebuild();

    /// Opens the written file (the desktop's viewer; tests replace it).
    std::function<void(const QString& path)> openFile;
    /// Runs the properties window (exec; tests replace it to answer it).
    std::function<int(PdfPropertiesWindow& window)> runProperties;

private:
    void build();
    void applyPageSize();
    void setLandscape(bool landscape);
    pdf::LayoutOptions options() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QStringList m_lines;
    int m_tabWidth = 8;
    QString m_fileName;
    pdf::DocumentSettings m_settings;
    pdf::PdfLayout m_layout;
    pdf::LabelContext m_context;
    pdf::PageDimensions m_page;
    bool m_preparing = false;

    QComboBox* m_pageSize;
    QLabel* m_sizeText;
    QRadioButton* m_portrait;
    QRadioButton* m_landscape;
    QWidget* m_orientationPreview;
    QComboBox* m_textSize;
    QComboBox* m_font;
    QCheckBox* m_wrap;
    QLabel* m_linesPerPage;
    PdfPreview* m_preview;
    QStatusBar* m_status;
    PdfPropertiesWindow* m_properties = nullptr;
};

} // namespace kalmo
