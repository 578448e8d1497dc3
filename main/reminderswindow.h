#pragma once

#include "errordisplay.h"
#include "oneoffreminders.h"
#include "titlerules.h"

#include <QList>
#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;
class QEvent;
class QKeyEvent;
class QShowEvent;

namespace Ui {
class RemindersWindow;
}

// "Lembretes avulsos": the one-off reminders (a date, a start, a duration, a channel, a title and how the
// voice says it) and the title rules that find airings in the kept guide, each listed, edited below its list
// and deleted after a question. Both lists are read again whenever the window is shown or activated, so what
// the guide moved meanwhile shows.
class RemindersWindow : public QWidget
{
    Q_OBJECT

public:
    RemindersWindow(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~RemindersWindow() override;

    Ui::RemindersWindow* ui() const { return m_ui.get(); }

public slots:
    void FormShow();
    void FormActivate();
    void newOneOffClick();    // "Novo": an empty editor for a new reminder
    void saveOneOffClick();   // "Gravar": the reminder selected, or a new one
    void deleteOneOffClick(); // "Excluir"
    void newRuleClick();
    void saveRuleClick();
    void deleteRuleClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillLists();
    void fillChannels();
    void showOneOff(int row);
    void showRule(int row);
    void clearOneOffEditor();
    void clearRuleEditor();
    template <typename Handler> void guarded(Handler&& handler);

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::RemindersWindow> m_ui;
    ErrorBoxActivation m_errorBoxActivation;
    QList<OneOffReminder> m_oneOffs; // the rows of the list, in its order
    QList<TitleRule> m_rules;
    qint64 m_editingOneOff = 0; // the reminder in the editor; 0: a new one
    qint64 m_editingRule = 0;
};
