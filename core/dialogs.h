#pragma once

#include <QString>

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
