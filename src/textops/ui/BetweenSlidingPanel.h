#pragma once
// An option panel that slides open and shut: it grows from height 0 in steps of 2 pixels and
// shrinks in steps of 5, repainting after each step. Used by the "Wstaw (zastąp) tekst ..." window.

#include <QFrame>
#include <QLabel>

class QCheckBox;
class QTimer;

namespace kalmo {

class SlidingPanel : public QFrame {
public:
    SlidingPanel(const QString& objectName, int fullHeight, QWidget* parent);

    int fullHeight() const;
    /// Open, or opening.
    bool isOpen() const { return m_opening; }
    void open();
    void close();
    void toggle() { isOpen() ? close() : open(); }
    /// Open or shut at once, without sliding.
    void setOpenNow(bool open);

    static constexpr int kOpenStep = 2;
    static constexpr int kCloseStep = 5;

private:
    void step();

    int m_full;
    int m_height = 0;
    bool m_opening = false;
    QTimer* m_timer;
};

/// A label that toggles its check box when clicked (the long multi-line captions of the options).
class ToggleLabel : public QLabel {
public:
    ToggleLabel(const QString& text, QCheckBox* box, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QCheckBox* m_box;
};

}  // namespace kalmo
