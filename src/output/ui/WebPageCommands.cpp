/*
 * Turns a typed web address into a new document that holds the page's source. run checks the
 * connection, offers to save a modified document, asks for and checks the address, then records
 * the caption and read-only state, locks the editor and starts the HttpDownload. While the
 * download runs, its receiving signal updates the caption, and its finished signal calls finish.
 * finish either puts back the recorded state and reports the failure, or loads the decoded body as
 * an HTML document named after the address. Both paths end by emitting done.
 */
#include "output/ui/WebPageCommands.h"

#include "app/Dialogs.h"
#include "app/Feature.h"
#include "app/MainWindow.h"
#include "documents/TextFile.h"
#include "documents/ui/DocumentController.h"
#include "output/HttpDownload.h"
#include "output/WebPage.h"
#include "syntax/ui/SyntaxController.h"

#include <QFileInfo>

namespace kalmo
{

// Parented to the window, so the window owns the opener; the download is parented to the opener
// and goes with it.
WebPageOpener::WebPageOpener(MainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_download(new HttpDownload(this))
{
    // of() finds the opener by this exact name, so the two strings must match.
    setObjectName(QStringLiteral("WebPageOpener"));
    connect(m_download, &HttpDownload::receiving, this,
        [this] { m_window.setCaption(webpage::receivingCaption(m_window.programCaption())); });
    connect(m_download, &HttpDownload::finished, this, &WebPageOpener::finish);
}

WebPageOpener* WebPageOpener::of(const QObject* window)
{
    // Searches only the window's direct children and returns null when no opener was made; window
    // itself must not be null.
    return window->findChild<WebPageOpener*>(QStringLiteral("WebPageOpener"), Qt::FindDirectChildrenOnly);
}

bool WebPageOpener::isFetching() const
{
    // Backs the command's enabled check, so a second fetch cannot start and overwrite m_address
    // and the saved state while one is running.
    return m_download->isRunning();
}

void WebPageOpener::run()
{
    if (!m_window.internetConnected()) {
        dialogs().error(&m_window, webpage::notConnectedMessage());
        return;
    }
    Editor& editor = m_window.editor();
    if (editor.isModified()) {
        const Answer a = dialogs().message(&m_window,
            { QStringLiteral("UWAGA !!!"), webpage::unsavedQuestion(QFileInfo(m_window.fileName()).fileName()),
                MessageIcon::Warning, Answer::Yes | Answer::No | Answer::Cancel });
        // Going on after a failed save would throw the changes away.
        if (a == Answer::Yes && m_window.documents().save() != SaveOutcome::Saved)
            return;
        // Cancel, or closing the dialog without choosing, leaves the document and editor
        // untouched; No goes on and the changes are dropped later by newDocumentReset.
        if (a != Answer::Yes && a != Answer::No)
            return;
    }
    const std::optional<QString> typed = dialogs().input(&m_window,
        { QStringLiteral("Podaj adres strony"), QStringLiteral("Podaj adres strony której kod chcesz zobaczyć"), {} });
    // A cancelled dialog gives no value, and an empty entry is treated the same way.
    if (!typed || typed->isEmpty())
        return;
    const std::optional<QUrl> url = webpage::pageAddress(*typed);
    if (!url) {
        dialogs().error(&m_window, webpage::badAddressMessage());
        return;
    }
    // The normalised address is kept for finish, which names the document after it.
    m_address = url->toString();
    // Taken before the connecting caption replaces it, so a failed fetch can restore it.
    m_captionBefore = m_window.windowTitle();
    // The document stays as it is until the page is there; it is not edited meanwhile.
    m_readOnlyBefore = editor.isReadOnly();
    editor.setReadOnly(true);
    m_window.setCaption(webpage::connectingCaption(m_window.programCaption()));
    m_download->start(*url);
}

void WebPageOpener::finish(const HttpReply& reply)
{
    Editor& editor = m_window.editor();
    if (!reply.ok()) {
        editor.setReadOnly(m_readOnlyBefore);
        m_window.setCaption(m_captionBefore);
        // The limit is shown in whole MiB from a default HttpOptions: for example, 5242880 bytes /
        // 1048576 shows 5.
        dialogs().error(&m_window,
            reply.status == HttpReply::Status::TooLarge
                ? webpage::tooLargeMessage(HttpOptions {}.maxBytes / (1024 * 1024))
                : webpage::downloadFailedMessage());
        Q_EMIT done(false);
        return;
    }
    // Runs only on success, so a failed fetch leaves the old document in place.
    m_window.newDocumentReset();
    // The bytes as they came: the loader's detection keeps every byte for a later save.
    DecodedEditorText decoded = decodeEditorText(reply.body);
    editor.loadText(decoded.text);
    DocumentController* docs = DocumentController::of(&m_window);
    if (docs) {
        docs->setFormat(decoded.format);
        docs->setDefaultExtension(QStringLiteral("html"));
    }
    if (syntax::SyntaxController* syntax = syntax::SyntaxController::of(&m_window))
        syntax->typeItemClicked(QStringLiteral("DokumentHTML1"));
    // Always editable afterwards, whatever m_readOnlyBefore held; the page counts as unmodified
    // until the user edits it.
    editor.setReadOnly(false);
    editor.setModified(false);
    m_window.setFileName(webpage::sourceName(m_address));
    m_window.setCaption(m_window.programCaption() + QStringLiteral(" - ") + webpage::sourceName(m_address));
    Q_EMIT done(true);
}

KALMO_FEATURE(WebPage, 665)
{
    // A single opener per window; the command's lambdas hold its raw pointer, which stays valid
    // because the window owns it.
    auto* opener = new WebPageOpener(ctx.window);
    ctx.commands.add({ .name = QStringLiteral("OtwrzzestronyWWW1"),
        .caption = QStringLiteral("Otwórz ze strony WWW"),
        .handler = QStringLiteral("OtwrzzestronyWWW1Click"),
        .placements = { { QStringLiteral("&Plik"), 60 } },
        .run = [opener] { opener->run(); },
        .enabled = [opener] { return !opener->isFetching(); } });
}

} // namespace kalmo
