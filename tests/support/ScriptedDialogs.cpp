#include "support/ScriptedDialogs.h"

namespace kalmo::test {

namespace {
ScriptedDialogs* g_instance = nullptr;
}

ScriptedDialogs::ScriptedDialogs()
{
    g_instance = this;
}

ScriptedDialogs::~ScriptedDialogs()
{
    if (g_instance == this)
        g_instance = nullptr;
}

ScriptedDialogs& ScriptedDialogs::instance()
{
    // This dereferences the global, so an instance must have been constructed.
    return *g_instance;
}

void ScriptedDialogs::reset()
{
    answers.clear();
    inputs.clear();
    files.clear();
    colours.clear();
    fonts.clear();
    shown.clear();
    onMessage = nullptr;
    beeps = 0;
}

Answer ScriptedDialogs::message(QWidget*, const MessageRequest& request)
{
    ShownDialog d;
    d.kind = QStringLiteral("message");
    d.message = request;
    shown.append(d);
    if (onMessage)
        onMessage(request);
    if (!answers.isEmpty())
        return answers.dequeue();
    // With nothing queued, the first of Cancel, No, Ok present in the buttons is the answer. For
    // example, Ok|Cancel gives Cancel, and Ok alone gives Ok.
    for (Answer a : {Answer::Cancel, Answer::No, Answer::Ok})
        if (request.buttons & static_cast<unsigned>(a))
            return a;
    return Answer::None;
}

std::optional<QString> ScriptedDialogs::input(QWidget*, const InputRequest& request)
{
    ShownDialog d;
    d.kind = QStringLiteral("input");
    d.input = request;
    shown.append(d);
    // An empty queue means the user cancelled.
    return inputs.isEmpty() ? std::nullopt : inputs.dequeue();
}

FileDialogResult ScriptedDialogs::file(QWidget*, const FileDialogRequest& request)
{
    ShownDialog d;
    d.kind = QStringLiteral("file");
    d.file = request;
    shown.append(d);
    return files.isEmpty() ? FileDialogResult{} : files.dequeue();
}

std::optional<QColor> ScriptedDialogs::colour(QWidget*, const QColor&, const QString&)
{
    ShownDialog d;
    d.kind = QStringLiteral("colour");
    shown.append(d);
    return colours.isEmpty() ? std::nullopt : colours.dequeue();
}

std::optional<QFont> ScriptedDialogs::font(QWidget*, const QFont&, const QString&)
{
    ShownDialog d;
    d.kind = QStringLiteral("font");
    shown.append(d);
    return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList out;
    for (const ShownDialog& d : shown)
        if (d.kind == QLatin1String("message"))
            out << d.message.text;
    return out;
}

}  // namespace kalmo::test
