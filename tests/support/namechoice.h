#pragma once

#include "appfixture.h"
#include "appwindows.h"
#include "seleciona_nome_correto.h"
#include "ui_seleciona_nome_correto.h"

#include <QListWidget>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

// Answers the name-choice dialog of an import from inside its modal loop. The click that opens the dialog
// returns only once it is closed, so a timer polls on every turn of the event loop until the dialog is
// open, notes what it offers, and then leaves it as the test said.
// For window tests only: it needs the windows' forms (zelinto_forms).
class NameChoicePoll
{
public:
    using Answer = std::function<void(Tfrm_seleciona_nome_correto&)>;

    explicit NameChoicePoll(AppFixture& app) : m_app(app) {}

    QStringList namesOffered; // the dialog's list when it last opened
    QString nameProposed;     // its edit then
    int openings = 0;

    // Answers the dialog's next opening, and only that one.
    void answerNextOpening(Answer answer)
    {
        m_poll = std::make_unique<QTimer>();
        m_poll->setInterval(0);
        QObject::connect(m_poll.get(), &QTimer::timeout, m_poll.get(), [this, answer = std::move(answer)] {
            // The windows are looked up at each turn: a test may make them again while the poll waits.
            Tfrm_seleciona_nome_correto& dialog = *m_app.windows->frm_seleciona_nome_correto;
            if (!dialog.isVisible())
                return;
            m_poll->stop();
            ++openings;
            const Ui::Tfrm_seleciona_nome_correto& form = *dialog.ui();
            namesOffered.clear();
            for (int i = 0; i < form.lista_nomes_possiveis->count(); ++i)
                namesOffered << form.lista_nomes_possiveis->item(i)->text();
            nameProposed = form.edt_nome_correto->text();
            answer(dialog);
        });
        m_poll->start();
    }

    // No answer pending and nothing seen; before the windows go.
    void reset()
    {
        m_poll.reset();
        namesOffered.clear();
        nameProposed.clear();
        openings = 0;
    }

    static void pressOk(Tfrm_seleciona_nome_correto& dialog) { dialog.ui()->Button1->click(); }
    static void pressCancelar(Tfrm_seleciona_nome_correto& dialog) { dialog.ui()->Button2->click(); }

private:
    AppFixture& m_app;
    std::unique_ptr<QTimer> m_poll;
};
