#pragma once

#include "dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <functional>

// Message boxes that answer from a script and record what was shown.
// An unexpected question (nothing scripted) fails the running test and answers Cancel.
class ScriptedDialogs final : public Dialogs
{
public:
    enum class Kind { Message, Confirm, Input };

    struct Shown
    {
        Kind kind;
        QString text;
        QString caption;
        Icon icon;
        QString initial = {}; // the text an input box offered
    };

    void message(const QString& text, const QString& caption, Icon icon) override;
    bool confirm(const QString& text, const QString& caption, Icon icon) override;
    std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                    const QString& initial) override;

    // Script: the answers to the next questions, in order.
    void answerConfirm(bool ok) { m_confirms.enqueue(ok); }
    void answerInput(std::optional<QString> value) { m_inputs.enqueue(std::move(value)); }

    QList<Shown> shown;               // everything shown, in order
    std::function<void()> whileShown; // runs while each box is "open", as the event loop would
    QStringList texts() const;        // the texts alone
    bool scriptUsedUp() const { return m_confirms.isEmpty() && m_inputs.isEmpty(); }
    void clear() { shown.clear(); }

private:
    QQueue<bool> m_confirms;
    QQueue<std::optional<QString>> m_inputs;
};
