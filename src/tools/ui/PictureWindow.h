#pragma once
// "PictureToASCII (Obrazek na ASCII)" (Tf_PicToASCII): loads a picture, shows it at the chosen
// scale and turns it into characters with pic2ascii::convert in a worker thread, with a progress
// bar and a cancel. Made on first use and kept for the run with its picture, scale and result;
// shown without blocking while the main window is disabled.

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <atomic>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QScrollArea;
class QSlider;
class QThread;
class QTimer;
class QToolButton;
class QWidget;

namespace kalmo
{

class MainWindow;

class PictureWindow : public QDialog
{
    Q_OBJECT
public:
    explicit PictureWindow(MainWindow& window);
    ~PictureWindow() override;

    /// ObraznaASCII1Click: the column-selection question, then the window.
    void open();

    /// Loads a picture as the open button does after its dialog.
    void loadFile(const QString& path);
    /// "Konwertuj": starts the conversion in the worker; the result arrives later.
    void convert();
    /// Stops a running conversion; the result stays as it was.
    void cancel();
    bool converting() const { return m_worker != nullptr; }
    void copyResult();
    void insert();

    void setZoom(int position);
    QSlider* zoom() const { return m_zoom; }
    QStringList result() const { return m_result; }
    QString zoomText() const;
    QSize shownSize() const;
    /// The character table drawn at run time: 8 rows of 32 cells of 7 × 12 pixels.
    static QImage characterTable();

Q_SIGNALS:
    void conversionFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void build();
    void showPicture();
    void finishConversion();
    void updateButtons();

    MainWindow& m_window;
    QImage m_picture;
    QStringList m_result;
    bool m_chosen = false; // a file was chosen (loaded or not): zoom and "Konwertuj" are offered

    QToolButton* m_openButton = nullptr;
    QToolButton* m_zoomButton = nullptr;
    QToolButton* m_convertButton = nullptr;
    QToolButton* m_copyButton = nullptr;
    QToolButton* m_insertButton = nullptr;
    QToolButton* m_cancelButton = nullptr;
    QWidget* m_zoomPanel = nullptr;
    QLabel* m_zoomLabel = nullptr;
    QSlider* m_zoom = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_image = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_poll = nullptr;

    // The worker's side: it writes these, the window reads them.
    struct Job {
        std::atomic<int> done { 0 };
        std::atomic<int> total { 0 };
        std::atomic<bool> cancelled { false };
        QStringList lines;
    };
    std::shared_ptr<Job> m_job;
    QThread* m_worker = nullptr;
};

} // namespace kalmo
