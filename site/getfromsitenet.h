#pragma once

#include "query.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

struct AppWindows;
struct Services;
class PageLoader;
class QShowEvent;

namespace Ui {
class Tfrm_getfromsitenet;
}

// The start times a search found, per weekday number (1 = Sunday ... 7 = Saturday; entry 0 is unused), in
// the order the pages gave them, with the count per weekday and over the week, and which weekdays' pages
// were read at all: a page that could not be read says nothing about its day.
struct horarios
{
    std::array<QStringList, 8> dia;
    std::array<int, 8> count{};
    int total = 0;
    std::array<bool, 8> pageRead{};

    void clear();
    QList<int> unreadDays() const; // in weekday order
};

// The candidate names a search collected: all different from each other (letter case counts), in the order
// met. The set holds the same names, so that a page with many of them is not searched once per name.
struct Tnomes_possiveis
{
    QStringList nomes;
    int count = 0;
    QSet<QString> knownNames;

    void clear();
};

// Fills a program's weekly airings from the operator's guide: reads the chosen channel's pages for today and
// the six days after, lets the user pick the exact name among those that contain the typed text, reads the
// pages again for that name's start times, shows them per weekday, and on request replaces the program's
// events on the weekdays whose pages were read by one per time found, through the program editor's statement
// queue and its OK.
//
// Cancelar (btn_cancelar, enabled only while a search loads its pages) ends the search at once: the times
// of an earlier search stay forgotten and the name edit keeps what was typed.
//
// The channel day listing drives it as a user would: it sets edt_nomepgm and canal, the editor's novo_evento,
// and presses btn_procura.
class Tfrm_getfromsitenet : public QWidget
{
    Q_OBJECT

public:
    Tfrm_getfromsitenet(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_getfromsitenet() override;

    Ui::Tfrm_getfromsitenet* ui() const { return m_ui.get(); }

    std::unique_ptr<PageLoader> EmbeddedWB1;
    Query qry_canal;
    QList<int> ids_canais; // entry i: the idcanal of entry i of canal
    Tnomes_possiveis nomes_possiveis;
    horarios horarios_encontrados;

    // The entry of canal that is selected; -1 when none is, or when the text typed there is no entry.
    int selectedChannel() const;

    // What the channel day listing hands over: the name to search, the channel (false when it is not one
    // of this window's channels, which then stay as they were), and the search button, pressed.
    void setProgramName(const QString& name);
    bool selectChannel(const QString& canal);
    void pressProcura();

public slots:
    void FormShow();
    void Button1Click();      // btn_procura: the search
    void Button2Click();      // btn_insere_grade: the insert
    void btn_cancelarClick(); // ends the search in progress: no more pages, no name choice, nothing found

public:
    void limpar_grade();
    // Forgets the times found, empties the grid and disables the insert: nothing of an earlier search may be
    // inserted under the name and channel of a new one.
    void clearFoundTimes();
    // The first series of seven pages: the candidate names, then the user's choice (empty when none).
    QString procurar_nomes(const QString& baseUrl, int idcanal, const QString& nome);
    void adicionar_nome(const QString& nome);
    QString escolher_nome();
    // The second series: the chosen name's start times per weekday, then the grid.
    void procurar_horarios(const QString& baseUrl, int idcanal, const QString& nome);
    void preencher_grade();
    void gerar_inserts(const QString& canal, const QString& nome, const QString& modofalar,
                       const QString& duracao);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The page addresses of the channel for today and the six following days, today first.
    QStringList weekUrls(const QString& baseUrl, int idcanal) const;
    // The new program's duration from the input box; nothing after refusing a text that is no clock time.
    std::optional<QString> askDuration();
    // The insert's question, naming the days whose pages could not be read.
    QString replaceQuestion() const;
    void rememberFollowedTitle(const QString& programa, const QString& canal);

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_getfromsitenet> m_ui;
    QString m_chosenTitle; // the name the last search chose, and the site it searched
    QString m_searchedSite;
};
