#pragma once

#include "guidebrowser.h"

#include <QDateTime>
#include <QMetaObject>
#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;
class GuideAiringsModel;
class GuideIndexer;
class QHideEvent;
class QShowEvent;
class QStringListModel;
class TitleRuleDialog;
class XmltvLoader;

namespace Ui {
class GuideWindow;
}

// The programme guide: the XMLTV guide the import read last, or the copy kept of the last guide read well,
// whichever is newer, read and indexed off the window's thread. Lists the guide channels tied to registered
// ones (all of them on request), a chosen day's airings of a channel, or the airings of a title searched for
// over the whole guide, each marked with the reminders that already cover it; the selected airing's details
// show in a pane. From an airing the user adds a one-off reminder, a title rule, or opens the XMLTV import to
// follow the title every week.
class GuideWindow : public QWidget
{
    Q_OBJECT

public:
    GuideWindow(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~GuideWindow() override;

    Ui::GuideWindow* ui() const { return m_ui.get(); }
    GuideAiringsModel& airings() const { return *m_airings; }
    TitleRuleDialog& titleRuleDialog();
    // A guide is being read or indexed.
    bool reading() const;
    // The guide shown; nullptr while none is.
    const GuideBrowser* browser() const { return m_browser.get(); }

    // The most airings a search lists; it tells how many more it found.
    static constexpr int kSearchLimit = 500;

public slots:
    void FormShow();
    void nowButtonClick();    // "Agora": what is on now on the chosen channel, and what follows
    void remindOnceClick();   // "Lembrar desta exibição"
    void remindAlwaysClick(); // "Lembrar sempre que passar"
    void followWeeklyClick(); // "Seguir toda semana"

signals:
    void guideShown(); // the lists show a guide read anew

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void loadGuide();
    void readKeptCopy(const QDateTime& keptAt);
    void indexGuide(const XmltvGuide& guide, const QString& source, const QDateTime& stamp);
    void guideIndexed(std::shared_ptr<const GuideBrowser> browser, quint64 ticket);
    void showNoGuide();
    void selectAiringAt(qint64 startMs);
    void fitListToFont();
    void readReminders();
    void fillChannels();
    void fillDays();
    void showAirings();
    void showDay();
    void showSearch(const QString& text);
    void showDetails();
    void channelChosen(int row);
    void addTitleRule();
    int channelRow() const;
    const BrowsedAiring* chosenAiring();              // the selected airing, or a message saying none is
    QString mappedCanal(const BrowsedAiring& airing); // its registered channel, or a message saying none
    qint64 nowMs() const;

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::GuideWindow> m_ui;
    std::unique_ptr<XmltvLoader> m_reader; // the kept copy, read while this window is open
    GuideIndexer* m_indexer = nullptr;
    GuideAiringsModel* m_airings = nullptr;
    QStringListModel* m_channelNames = nullptr;
    TitleRuleDialog* m_titleRuleDialog = nullptr;
    std::shared_ptr<const GuideBrowser> m_browser;
    QString m_source;         // what the guide shown came from
    QDateTime m_stamp;        // when the guide shown was read or kept
    QString m_indexingSource; // those of the guide being indexed
    QDateTime m_indexingStamp;
    quint64 m_indexTicket = 0;  // the build whose result is wanted
    QDateTime m_readingKeptAt;  // when the copy being read was kept
    bool m_readStopped = false; // the running read was told to stop when the window closed
    QString m_channelId;        // the guide channel chosen, kept across guides
    QDate m_day;                // the day chosen
    BrowsedAiring m_ruleAiring; // the airing the rule dialog was opened for
    QMetaObject::Connection m_searchAfterLoad;
    int m_dayHourWidth = 0; // the time column's, in a day's list and among a search's finds
    int m_searchHourWidth = 0;
    bool m_listFitted = false;
};
