/*
 * Records each box in shown first, then answers questions from two queues, oldest answer first.
 * When a queue is empty, qFail marks the running test as failed, and the caller still gets a
 * cancel answer to go on with.
 */
#include "scripteddialogs.h"

#include <QTest>

void ScriptedDialogs::message(const QString& text, const QString& caption, Icon icon)
{
    shown.append({Kind::Message, text, caption, icon});
    // The box is already the last entry in shown here, so the callback can inspect it.
    if (whileShown)
        whileShown();
}

bool ScriptedDialogs::confirm(const QString& text, const QString& caption, Icon icon)
{
    shown.append({Kind::Confirm, text, caption, icon});
    if (m_confirms.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    return m_confirms.dequeue();
}

std::optional<QString> ScriptedDialogs::inputBox(const QString& caption, const QString& prompt,
                                                 const QString& initial)
{
    shown.append({Kind::Input, prompt, caption, Icon::None, initial});
    if (m_inputs.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected input box: ") + prompt), __FILE__, __LINE__);
        return std::nullopt;
    }
    return m_inputs.dequeue();
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Shown& s : shown)
        out.append(s.text);
    return out;
}
