#pragma once

#include "query.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;
class PageLoader;
class QResizeEvent;
class QShowEvent;

namespace Ui {
class Tfrm_getprogramacaocanal;
}

// What one channel airs on one of the next seven days, as the operator's guide lists it: start time and
// program, two cells to a row. A double click hands the row's program and the channel to the import.
class Tfrm_getprogramacaocanal : public QWidget
{
    Q_OBJECT

public:
    Tfrm_getprogramacaocanal(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_getprogramacaocanal() override;

    Ui::Tfrm_getprogramacaocanal* ui() const { return m_ui.get(); }

    std::unique_ptr<PageLoader> EmbeddedWB1;
    Query qry_canal;
    QList<int> ids_canais; // entry i: the idcanal of entry i of canal
    QStringList datas_url; // entry i: the date parameter of today plus i days, beside entry i of combo_data

    // The day label of a date: 15/12/2026 (terça).
    static QString rotulo_dia(const QDate& date);

public slots:
    void FormShow();
    void ProcurarClick();
    void gridprogramasDblClick();
    void btn_cancelarClick(); // ends the listing's page load; the grid stays empty

public:
    void limpar_grade();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_getprogramacaocanal> m_ui;
};
