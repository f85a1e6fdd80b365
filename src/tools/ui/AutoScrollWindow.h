#pragma once
// The auto-scroll window (Tf_Przewijanie): scrolls the editor's view by itself, a line (or a
// column) or a page at each tick of its timer, without moving the caret. Created once by its
// command and kept; hiding or closing it stops the scrolling, and its speed, direction and step
// stay for the run.

#include <QWidget>

class QComboBox;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;

namespace kalmo
{

class Editor;

class AutoScrollWindow : public QWidget
{
    Q_OBJECT
public:
    AutoScrollWindow(Editor& editor, QWidget* parent);

    QSlider* speed() const { return m_speed; }
    QComboBox* direction() const { return m_direction; }
    QComboBox* step() const { return m_step; }
    QToolButton* button(const char* name) const;
    QPushButton* stopButton() const { return m_stop; }
    QTimer* timer() const { return m_timer; }

    /// Places the window at the bottom right of the work area, 20 pixels in, frame included.
    void place();
    /// Places and shows the window; placed again once the window manager has given it a frame.
    void showPlaced();
    void stop(); // btn_StopClick
    void tick(); // TimerPrzewijanieTimer

protected:
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void press(QToolButton* button, QToolButton* opposite);
    void directionChosen();
    bool vertical() const;

    Editor& m_editor;
    QSlider* m_speed;
    QComboBox* m_direction;
    QComboBox* m_step;
    QToolButton* m_down;
    QToolButton* m_up;
    QToolButton* m_left;
    QToolButton* m_right;
    QPushButton* m_stop;
    QTimer* m_timer;
};

} // namespace kalmo
