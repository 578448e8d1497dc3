/*
 * Lists one channel's programs for one day of the coming week and hands a picked program on to the
 * weekly import. FormShow fills the channels and the seven days, each with a parallel list from
 * which ProcurarClick builds the page address; the page's rows go into the grid. A double click or
 * Enter on a row then puts the program name and channel into the import window and starts its
 * search there.
 */
#include "getprogramacaocanal.h"
#include "regional.h"
#include "ui_getprogramacaocanal.h"

#include "appwindows.h"
#include "channellist.h"
#include "clock.h"
#include "connection.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "getfromsitenet.h"
#include "guideaddress.h"
#include "pageloader.h"
#include "schedulepage.h"
#include "services.h"
#include "textgrid.h"
#include "weekdaynames.h"
#include "windowhelpers.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>

namespace {

const QString kAtencao = QStringLiteral("Atenção");

// The entry of an editable combo box that its text names; -1 when the text is no entry.
int SelectedEntry(const QComboBox& combo, int entries)
{
    // Typing can leave currentIndex on the entry picked before, so the index counts only while its
    // text is still the one shown. With no match findText gives -1, which passes the size test
    // unchanged.
    int index = combo.currentIndex();
    if (index < 0 || combo.itemText(index) != combo.currentText())
        index = combo.findText(combo.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    return index < entries ? index : -1;
}

} // namespace

Tfrm_getprogramacaocanal::Tfrm_getprogramacaocanal(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window),
      EmbeddedWB1(services.pageLoaders ? services.pageLoaders() : std::make_unique<OfflinePageLoader>()),
      qry_canal(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_getprogramacaocanal>())
{
    m_ui->setupUi(this);
    move(0, 0);
    // The text part of an editable combo box is a line edit of its own, which screen readers name by itself.
    for (QComboBox* combo : {m_ui->canal, m_ui->combo_data})
        combo->lineEdit()->setAccessibleName(combo->accessibleName());
    m_ui->btn_procurar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_ui->gridprogramas->setColumnWidth(0, 89);
    m_ui->gridprogramas->setColumnWidth(1, 360);

    limpar_grade(); // blank titles rather than the header's own column numbers

    connect(m_ui->btn_procurar, &QPushButton::clicked, this, &Tfrm_getprogramacaocanal::ProcurarClick);
    connect(m_ui->gridprogramas, &QTableWidget::cellDoubleClicked, this,
            &Tfrm_getprogramacaocanal::gridprogramasDblClick);
    connect(m_ui->btn_cancelar, &QPushButton::clicked, this, &Tfrm_getprogramacaocanal::btn_cancelarClick);
    OpenOnEnter(*m_ui->gridprogramas, [this] { gridprogramasDblClick(); });
}

Tfrm_getprogramacaocanal::~Tfrm_getprogramacaocanal() = default;

// Day and month are not padded, so the fifth of March begins with 5/3/. ProcurarClick does not
// parse this text; it uses the entry's position in datas_url.
QString Tfrm_getprogramacaocanal::rotulo_dia(const QDate& date)
{
    return QStringLiteral("%1/%2/%3 (%4)")
        .arg(date.day())
        .arg(date.month())
        .arg(date.year())
        .arg(WeekdayNames[std::size_t(WeekdayNumber(date))]);
}

void Tfrm_getprogramacaocanal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window restored by the system sends a spontaneous event; reloading then would reset the
    // chosen channel and day.
    if (!event->spontaneous())
        FormShow();
}

// The border is sizeable: the grid takes what the window gives beyond the row of controls.
void Tfrm_getprogramacaocanal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QRect grid = m_ui->gridprogramas->geometry();
    // Keeps ten pixels free at the right and below: a grid at x 8 in a window 600 wide becomes 582
    // wide. A window smaller than the grid's own offset gives 0 rather than a negative size.
    m_ui->gridprogramas->resize(std::max(0, width() - grid.x() - 10), std::max(0, height() - grid.y() - 10));
}

void Tfrm_getprogramacaocanal::FormShow()
{
    RunGuarded(m_services.dialogs, [this] {
        ids_canais.clear();
        m_ui->canal->clear();
        for (const RegisteredChannel& channel : ReadRegisteredChannels(qry_canal)) {
            m_ui->canal->addItem(channel.canal);
            ids_canais.append(channel.idcanal);
        }
        // The second channel, not the first; with fewer than two none.
        m_ui->canal->setCurrentIndex(m_ui->canal->count() > 1 ? 1 : -1);
        if (m_ui->canal->currentIndex() < 0)
            m_ui->canal->setEditText(QString());

        datas_url.clear();
        m_ui->combo_data->clear();
        // The seven days count from the moment the window is shown. datas_url and the combo box
        // grow together, so one index serves the label and the address.
        QDate dia = m_services.clock.now().date();
        for (int i = 0; i < 7; ++i, dia = dia.addDays(1)) {
            datas_url.append(parametro_data(dia));
            m_ui->combo_data->addItem(rotulo_dia(dia));
        }
        m_ui->combo_data->setCurrentIndex(0);
    });
}

void Tfrm_getprogramacaocanal::limpar_grade()
{
    TextGrid::clearCells(*m_ui->gridprogramas);
}

void Tfrm_getprogramacaocanal::ProcurarClick()
{
    RunGuarded(m_services.dialogs, [this] {
        const int canal = SelectedEntry(*m_ui->canal, int(ids_canais.size()));
        if (canal < 0) {
            m_services.dialogs.message(QStringLiteral("Selecione um canal"), kAtencao,
                                       Dialogs::Icon::Warning);
            return;
        }
        const int day = SelectedEntry(*m_ui->combo_data, int(datas_url.size()));
        if (day < 0) {
            m_services.dialogs.message(QStringLiteral("Selecione um dos dias da lista"), kAtencao,
                                       Dialogs::Icon::Warning);
            return;
        }
        const std::optional<QString> baseUrl = SiteBaseUrlOrNotice(m_services);
        if (!baseUrl)
            return;

        // The chosen entries are needed again after the load, for the message below, and clicks
        // still arrive meanwhile; disabling the controls keeps the choice as it was and allows no
        // second load.
        for (QWidget* control : {static_cast<QWidget*>(m_ui->canal), static_cast<QWidget*>(m_ui->combo_data),
                                 static_cast<QWidget*>(m_ui->btn_procurar)})
            control->setEnabled(false);
        m_ui->btn_cancelar->setEnabled(true);
        const auto reenable = qScopeGuard([this] {
            m_ui->canal->setEnabled(true);
            m_ui->combo_data->setEnabled(true);
            m_ui->btn_procurar->setEnabled(true);
            m_ui->btn_cancelar->setEnabled(false);
        });

        // The previous listing goes before the load, so that a day that cannot be read never shows another
        // day's programs.
        QTableWidget& grade = *m_ui->gridprogramas;
        TextGrid::setRowCount(grade, 2);
        limpar_grade();

        const QString pagina =
            EmbeddedWB1->pegar_pagina(montar_url(*baseUrl, ids_canais.at(canal), datas_url.at(day)));
        // Comes before the test for an empty page, so a cancelled load is not reported as a page
        // that could not be read.
        if (EmbeddedWB1->cancelled())
            return;
        // A page that was read always has text (at least its line end).
        if (pagina.isEmpty()) {
            m_services.dialogs.message(
                QStringLiteral("Não foi possível ler a programação do canal \"%1\" para %2. Tente de novo "
                               "mais tarde.")
                    .arg(m_ui->canal->itemText(canal), m_ui->combo_data->itemText(day)),
                kAtencao, Dialogs::Icon::Warning);
            return;
        }
        const QList<ListingRow> linhas = listar_programas(extrair_tabela(pagina, ListingTableScanBound));
        // The listing's first row goes into the grid's title row 0. At least two rows remain, so
        // there is a row below the titles even for an empty listing.
        TextGrid::setRowCount(grade, std::max(2, int(linhas.size())));
        for (int i = 0; i < linhas.size(); ++i) {
            TextGrid::setCell(grade, 0, i, linhas[i].first);
            TextGrid::setCell(grade, 1, i, linhas[i].second);
        }
    });
}

void Tfrm_getprogramacaocanal::btn_cancelarClick()
{
    EmbeddedWB1->cancel();
}

// Reached by a double click and by Enter alike, so it takes the grid's current row rather than the
// signal's cell. Current row 3 is row 4 for TextGrid; no current row is -1, raised to 0, and gives
// row 1.
void Tfrm_getprogramacaocanal::gridprogramasDblClick()
{
    RunGuarded(m_services.dialogs, [this] {
        Tfrm_getfromsitenet& importacao = *m_windows.frm_getfromsitenet;
        // Must come first: showing a hidden window runs its FormShow, which would overwrite the
        // name and channel set below.
        ShowWindow(importacao);

        // The grid's current row counts from the title row; with no current row it is the first row below.
        const int linha = std::max(m_ui->gridprogramas->currentRow(), 0) + 1;
        importacao.setProgramName(TextGrid::cell(*m_ui->gridprogramas, 1, linha));

        const QString canal = m_ui->canal->currentText();
        if (!importacao.selectChannel(canal)) {
            m_services.dialogs.message(
                QStringLiteral("O canal \"%1\" não está entre os canais da importação; a busca não foi "
                               "iniciada.")
                    .arg(canal),
                kAtencao, Dialogs::Icon::Warning);
            return;
        }

        // Makes the import's insert take the name from its own edit and ask for a duration,
        // instead of using the program open in the editor.
        m_windows.frm_editpgm->novo_evento = true;
        importacao.pressProcura();
    });
}
