#pragma once

#include "advancewarning.h"
#include "errordisplay.h"
#include "noticeaction.h"
#include "tickmemory.h"

#include "connection.h"
#include "query.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

struct AppWindows;
struct Services;
class GuideWatch;
class QAction;
class QMenu;
class QueryModel;
class SleepWatcher;
class TrayIcon;
class Voice;

namespace Ui {
class Tmain_frm;
}

// The main window: today's remaining schedule, what is on the air, the pie of the current program, the tray
// icon, and the four timers that watch the clock and announce programs.
class Tmain_frm : public QMainWindow
{
    Q_OBJECT

public:
    Tmain_frm(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tmain_frm() override;

    // False when the database could not be opened at creation: the program must end without showing anything.
    bool started() const { return m_started; }

    Connection ADOConnectiontv;
    Query tvqry;
    Query anim_qry;
    Query overnightQuery; // yesterday's programs that run past midnight, still on the air after it
    QueryModel* data_src_tvqry = nullptr;
    TrayIcon* systrayicon = nullptr;
    SleepWatcher* sleepWatcher = nullptr; // a wake from sleep refreshes at once
    QMenu* PopupSystray = nullptr;
    QTimer timer_atualiza;
    QTimer timer_pie;
    QTimer timer_fala;
    QTimer timer_continua_animation;

    bool sair_flag = false;

    // Entries 1..N: speech form and channel of each program on the air; OnAirSpeech[0] holds N + 1.
    QStringList OnAirSpeech;
    QStringList OnAirChannels;
    int timer_fala_tag = 1; // the speech index, kept with timer_fala

    Ui::Tmain_frm* ui() const { return m_ui.get(); }

    // Tells the user that speech cannot be heard, and why; announcements go on in writing. Each reason is
    // told once, across restarts; an empty reason (speech can be heard) lets the next one be told again.
    void reportSpeechUnavailable(const QString& reason);

    // The guide's refresh and the check that follows it, ticked by the monitor.
    GuideWatch& guideWatch() { return *m_guideWatch; }

public slots:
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
    void EnderecoGuia1Click();
    void ImportarXmltv1Click();
    void ConferirGrade1Click(); // the Evento and tray menus' "Conferir grade com o guia"
    void AvisoAntes1Click();
    void Silencio1Click(); // "Silêncio...": the hours in which nothing is spoken
    void ExportarAgenda1Click();
    void Perdidos1Click();      // "Perdidos...": the airings that passed while nobody was watching
    void GuiadoUsuario1Click(); // "Ajuda → Guia do usuário" (F1): the user guide in the desktop's viewer

    void RefreshToday();
    void ComputeOnAir();
    void SpeakOnAirEntry(int i);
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
    // Besides tv.mdb, the rows of the schedule statements depend on the day, on the evening (from 18:00 the
    // next day's early programs join) and on which of the day's airings have not ended yet. Until one of
    // those changes a re-run reads the same rows, and the refresh keeps the ones it has.
    struct RowsRead
    {
        bool valid = false;
        QDate date;
        bool evening = false;
        int second = 0;        // second of the day they were read at
        qint64 lastSecond = 0; // the last second they hold for: the earliest end among the day's rows
        Connection::ChangeStamp stamp;

        bool stillHoldAt(const QDateTime& now, const Connection::ChangeStamp& current) const;
        static RowsRead at(const QDateTime& now, const Connection::ChangeStamp& current, const Query& rows);
    };

    void FormCreate();
    bool OpenDatabase();
    void buildTrayIcon();
    void showInTitle(const QString& onAirText);
    bool insideQuietHours() const;
    bool speechAllowedNow() const; // sound on and outside the quiet hours
    void settleHeldBackAnnouncement();
    void showFromTray();
    // Returns the airings warned about.
    QStringList WarnAhead();
    void announceWarning(const DueWarning& warning);
    void fireDueSnoozes(const QStringList& warnedNow);
    void snoozeWarning(const QString& actionKey);
    void noticeActionChosen(const QString& actionKey);
    void buildGuideWatch();
    void showGuideChanges(int programs);
    void showUnseenGuideChanges(int programs);
    void reportGuideRefreshFailure(const QString& message);
    NoticeAction snoozeActionFor(const ScheduledAiring& airing);
    void listMissedAirings(const QDateTime& now);
    void setOnAirHint(const QString& hint);
    void updateTrayHint();
    int onAirCount() const;
    template <typename Handler> void guarded(Handler&& handler);

    Services& m_services;
    AppWindows& m_windows;
    Voice& SpVoice;
    TickMemory m_ticks;
    std::unique_ptr<Ui::Tmain_frm> m_ui;
    QString m_baseTitle;                 // the title of the form, before the on-air text
    bool m_announcementHeldBack = false; // the quiet hours kept an announcement from being spoken
    bool m_started = false;
    ErrorBoxActivation m_errorBoxActivation;
    bool m_inHandler = false;
    RowsRead m_scheduleRows;                // tvqry and overnightQuery
    RowsRead m_onAirRows;                   // anim_qry
    Connection::ChangeStamp m_refreshStamp; // read by the last RefreshToday
    bool m_catchingUp = true; // the first refresh after a start or a resume: say how long programs are on
    QString m_onAirHint;      // the tray's hint before the count of missed airings
    QHash<QString, ScheduledAiring> m_snoozable; // the warnings on screen, by their snooze action's key
    int m_snoozeSerial = 0;
    GuideWatch* m_guideWatch = nullptr;
    QAction* m_guideCheckTrayAction = nullptr; // its text carries the count of programs changed
};
