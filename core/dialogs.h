#pragma once

#include <QString>

#include <functional>
#include <optional>

// The program's message boxes and input box, handed to every window so tests can answer them from a script.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Error, Question };

    virtual ~Dialogs() = default;

    // A notice or refusal with one OK button.
    virtual void message(const QString& text, const QString& caption, Icon icon) = 0;

    // A question with OK and Cancel; true only when the user chose OK.
    virtual bool confirm(const QString& text, const QString& caption, Icon icon) = 0;

    // The standard input box: the typed value, or nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                            const QString& initial) = 0;
};

// Asks in the input box until `accept` takes what was typed (true) or the user cancels. A value refused is
// explained with refusal(typed text, trimmed) and asked for again, with what was typed still in the field.
inline void AskUntilAccepted(Dialogs& dialogs, const QString& caption, const QString& prompt, QString shown,
                             const std::function<bool(const QString&)>& accept,
                             const std::function<QString(const QString&)>& refusal)
{
    for (;;) {
        const std::optional<QString> typed = dialogs.inputBox(caption, prompt, shown);
        if (!typed || accept(*typed))
            return;
        dialogs.message(refusal(typed->trimmed()), QStringLiteral("Erro!"), Dialogs::Icon::Error);
        shown = *typed;
    }
}
