#pragma once

#include "airings.h"
#include "query.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

struct AppWindows;
struct Services;
class GuideChannelDelegate;
class GuideChannelModel;
class GuideDownload;
class QHideEvent;
class QShowEvent;
class XmltvLoader;

namespace Ui {
class Tfrm_importarxmltv;
}

// Fills a program's weekly airings from an XMLTV guide (a file, plain or .gz, or an http(s) address). The
// guide is read on a worker thread; its channels are matched by name to the registered ones, and the user
// may change that mapping, which is kept in tv.mdb. A search offers the guide's titles containing the typed
// text in the name-choice dialog, shows the chosen title's weekly slots per weekday, and on request replaces
// the program's events on the weekdays the guide covers whole (see guidecoverage.h) through the program
// editor's statement queue and its OK, as the operator import does. A guide read well is remembered as the
// source to refresh and kept as a compressed copy (see keptguide.h) for the schedule check.
class Tfrm_importarxmltv : public QWidget
{
    Q_OBJECT

public:
    Tfrm_importarxmltv(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_importarxmltv() override;

    Ui::Tfrm_importarxmltv* ui() const { return m_ui.get(); }

    bool loading() const;

    // The guide of the last read that succeeded and the file or address it came from; nullptr when none.
    const XmltvGuide* loadedGuide() const;
    QString loadedSource() const { return m_loadedSource; }
    QDateTime loadedAt() const { return m_loadedAt; } // by the services' clock

    // Opened from the menu, for no program of the editor's: the window then names the program itself (an
    // editable name and speech form, proposed from the title picked in the guide). Any other showing works
    // on the editor's program, as the editor's fields say.
    void showForOwnProgram();
    bool namesItsOwnProgram() const { return m_ownProgram; }

    // What another window fills in and presses, as the user would: the search text, the registered channel
    // (false when there is no such entry), Procura, and a guide to read (Carregar on that file or address).
    void setProgramName(const QString& name);
    bool selectChannel(const QString& canal);
    void pressProcura();
    void loadGuideFrom(const QString& source);

    Query qry_canal;
    QList<Airing> foundAirings; // the slots of the last search's chosen title

public slots:
    void FormShow();
    void btn_abrirClick();
    void btn_carregarClick(); // reads the file or address typed in edt_arquivo
    void btn_cancelarClick(); // stops the running download or read
    void searchClick();       // btn_procura
    void insertClick();       // btn_insere_grade

signals:
    void guideLoaded(); // a read ended well; the channel table shows the guide
    void guideFailed(); // a read ended with a message; what was shown before stays

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void startDownload(const QString& address);
    void startReading(const QString& path);
    void readingEnded();
    void onGuideLoaded();
    void onGuideFailed(const QString& message);
    void fillChannelTable();
    void channelMappingChanged(const QString& xmltvId, const QString& canal);
    void confirmProposals();
    QString canalOf(const QString& xmltvId) const;
    QStringList registeredChannels();
    void proposeChannel();
    void proposeOwnName(const QString& title);
    QString chooseTitle(const QStringList& candidatos);
    void fillAiringsGrid();
    QString replaceQuestion(const QList<int>& untouched) const;
    void setBusy(bool busy);
    void updateInsertButton();
    void keepGuideCopy();
    void rememberFollowedTitle(const QString& programa, const QString& canal);

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_importarxmltv> m_ui;
    std::unique_ptr<XmltvLoader> m_loader;
    std::unique_ptr<GuideDownload> m_download; // the running or last download, from the services' factory
    bool m_cancelPressed = false;              // since the last Carregar
    bool m_haveGuide = false;
    bool m_ownProgram = false;                 // see showForOwnProgram
    bool m_channelSettled = false;             // canal holds the editor's channel or one the user picked
    QList<int> m_channelProgrammes;            // entry i: the programmes of the guide's channel i
    QHash<QString, QString> m_storedMapping;   // the user's choices, as xmltv_canais holds them
    QHash<QString, QString> m_proposedMapping; // guide channel id -> canal its name matches
    QList<qsizetype> m_searchedChannels;       // the guide's channels the last search read
    GuideChannelModel* m_channelModel = nullptr;
    GuideChannelDelegate* m_channelDelegate = nullptr;
    std::array<bool, 8> m_coveredWeekdays{}; // entry d: the last search's guide channels cover weekday d
    QString m_readingSource;                 // what the running read was asked for
    QString m_loadedSource;                  // what the guide shown came from
    QString m_chosenTitle;                   // the title the last search chose
    QDateTime m_loadedAt;
};
