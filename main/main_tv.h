#pragma once

#include "errordisplay.h"
#include "noticeaction.h"

#include "connection.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>
#include <QVector>

#include <memory>

struct AppWindows;
struct ExtraAiring;
struct Services;
class GuideWatch;
class Monitor;
class QAction;
class QMenu;
class QueryModel;
class SleepWatcher;
class TrayIcon;

namespace Ui {
class Tmain_frm;
}

// The main window: today's remaining schedule, what is on the air, the pie of the current program, the tray
// icon, and the four timers that drive the monitor and the announcement it asks for.
class Tmain_frm : public QMainWindow
{
    Q_OBJECT

public:
    Tmain_frm(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tmain_frm() override;

    // False when the database could not be opened at creation: the program must end without showing anything.
    bool started() const { return m_started; }

    Connection& ADOConnectiontv;          // the services' connection, which this window opens at start-up
    Monitor* monitor = nullptr;           // what is on the air, announcements, warnings: the window shows it
    QueryModel* data_src_tvqry = nullptr; // today's schedule (the monitor's tvqry) in the grid
    TrayIcon* systrayicon = nullptr;
    SleepWatcher* sleepWatcher = nullptr; // a wake from sleep refreshes at once
    QMenu* PopupSystray = nullptr;
    QTimer timer_atualiza;
    QTimer timer_pie;
    QTimer timer_fala;
    QTimer timer_continua_animation;

    bool sair_flag = false;

    int timer_fala_tag = 1; // the speech index, kept with timer_fala

    Ui::Tmain_frm* ui() const { return m_ui.get(); }

    // Tells the user that speech cannot be heard, and why; announcements go on in writing. Each reason is
    // told once, across restarts; an empty reason (speech can be heard) lets the next one be told again.
    void reportSpeechUnavailable(const QString& reason);

    // The guide's refresh and the check that follows it, ticked by the monitor.
    GuideWatch& guideWatch();

public slots:
    // The ten-second refresh while the window is shown: a whole tick when anything may have changed, else
    // the date line's clock and the pie's round.
    void timer_atualizaTimer();
    void timer_pieTimer();
    void timer_falaTimer();
    void timer_continua_animationTimer();
    void gridtvDblClick();
    void Inserir1Click();
    void Vertodososeventos1Click();
    void Verprogrramao1Click(); // "Ver programação de um Canal": the channel day listing
    void Sair1Click();
    void exit1Click();  // the tray menu's "Sair"
    void teste1Click(); // the tray menu's "Mostrar programação": shows the window
    void systrayiconDblClick();
    void Sobreoprograma1Click();
    void askGuideAddress();
    void showXmltvImport();
    void showGuideCheck();  // the Evento and tray menus' "Conferir grade com o guia"
    void showGuideWindow(); // the Evento and tray menus' "Guia de programação"
    void askAdvanceWarning();
    void askQuietHours(); // "Silêncio...": the hours in which nothing is spoken
    void exportCalendar();
    void showCalDavSettings(); // "Agenda na nuvem (CalDAV)...": where the reminders are published
    // Publishes the reminders at start, or first asks for the calendar's password when it is not known.
    void startPublishing();
    void showMissedAirings();   // "Perdidos...": the airings that passed while nobody was watching
    void showRemindersWindow(); // "Lembretes avulsos...": the one-off reminders and the title rules
    void showUserGuide();       // "Ajuda → Guia do usuário" (F1): the user guide in the desktop's viewer

    void HideToTray();

signals:
    // "Sair" closed the main window: the program ends.
    void ended();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormCreate();
    bool OpenDatabase();
    void buildTrayIcon();
    void buildMonitor();
    void monitorDue();
    void tickMonitor(); // a whole tick: the monitor's wake, a resume, a retry after an error box
    bool guideBusy() const;
    void connectGuideWatch();
    void showInTitle(const QString& onAirText);
    void showTodayExtras();
    void showFromTray();
    void showNothingOnAir(const QString& text);
    void followPie();
    void showAnnouncement(const QString& text, const QString& details);
    void showWarning(const QString& text, const NoticeAction& snooze);
    void snoozeWarning(const QString& actionKey);
    void noticeActionChosen(const QString& actionKey);
    void showGuideChanges(int programs);
    void showUnseenGuideChanges(int programs);
    void reportGuideRefreshFailure(const QString& message);
    void connectPublisher();
    void askToAcceptCertificate(const QByteArray& digest);
    void setOnAirHint(const QString& hint);
    void updateTrayHint();
    template <typename Handler> void guarded(Handler&& handler);

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tmain_frm> m_ui;
    QString m_baseTitle; // the title of the form, before the on-air text
    QString m_titleLine; // the title with the on-air text, set on the window while it is shown
    bool m_started = false;
    ErrorBoxActivation m_errorBoxActivation;
    bool m_inHandler = false;
    QVector<const ExtraAiring*> m_todayExtras; // the rows of gridextras, in the monitor's extra airings
    quint64 m_todayExtrasGeneration = 0;       // the read of them those rows were shown from
    QString m_onAirHint;                       // the tray's hint before the count of missed airings
    QAction* m_guideCheckTrayAction = nullptr; // its text carries the count of programs changed
};
