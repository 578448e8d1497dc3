/*
 * Lets the user compose a speech text by picking phoneme cells, hear it, and hand it to the
 * program editor. Activation loads the editor's text into the field, picks append to it, and only
 * saving writes it back. A pick comes either from a change of current cell or from a click on the
 * cell already current, and a flag noted at the mouse press keeps one click from counting twice.
 */
#include "ajudafonemas.h"
#include "ui_ajudafonemas.h"

#include "appwindows.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "services.h"
#include "voice.h"

#include <QMouseEvent>

namespace {

constexpr int kSymbolsPerColumn = 7;

} // namespace

const std::array<QString, 49> Tfrm_ajudafonemas::tabela_fonemas = {
    QStringLiteral("-"),  QStringLiteral("!"),  QStringLiteral("&"),  QStringLiteral(","),
    QStringLiteral("."),  QStringLiteral("?"),  QStringLiteral("_"),  QStringLiteral("1"),
    QStringLiteral("2"),  QStringLiteral("aa"), QStringLiteral("ae"), QStringLiteral("ah"),
    QStringLiteral("ao"), QStringLiteral("aw"), QStringLiteral("ax"), QStringLiteral("ay"),
    QStringLiteral("b"),  QStringLiteral("ch"), QStringLiteral("d"),  QStringLiteral("dh"),
    QStringLiteral("eh"), QStringLiteral("er"), QStringLiteral("ey"), QStringLiteral("f"),
    QStringLiteral("g"),  QStringLiteral("h"),  QStringLiteral("ih"), QStringLiteral("iy"),
    QStringLiteral("jh"), QStringLiteral("k"),  QStringLiteral("l"),  QStringLiteral("m"),
    QStringLiteral("n"),  QStringLiteral("ng"), QStringLiteral("ow"), QStringLiteral("oy"),
    QStringLiteral("p"),  QStringLiteral("r"),  QStringLiteral("s"),  QStringLiteral("sh"),
    QStringLiteral("t"),  QStringLiteral("th"), QStringLiteral("uh"), QStringLiteral("uw"),
    QStringLiteral("v"),  QStringLiteral("w"),  QStringLiteral("y"),  QStringLiteral("z"),
    QStringLiteral("zh"),
};

Tfrm_ajudafonemas::Tfrm_ajudafonemas(Services& services, AppWindows& windows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(services), m_windows(windows), m_ui(std::make_unique<Ui::Tfrm_ajudafonemas>())
{
    m_ui->setupUi(this);
    // Must follow setupUi, which gives the dialog the size that is frozen here.
    setFixedSize(size());

    QTableWidget& grid = *m_ui->fonemagrid;
    for (int row = 0; row < grid.rowCount(); ++row) {
        // fillGrid dereferences the items without a check, so they must exist before it runs.
        // Leaving out the editable flag keeps a symbol from being typed over.
        for (int column = 0; column < grid.columnCount(); ++column) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            grid.setItem(row, column, item);
        }
    }
    fillGrid();
    // The grid starts on its first cell, so that merely giving it the focus picks nothing.
    grid.setCurrentCell(0, 0);

    // A cell becomes current by a press or a key: that picks it. A click on the cell that is current already
    // changes nothing, so the click itself picks it then; a click that made its cell current picks it only
    // once.
    connect(&grid, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The current cell can also become none, reported as -1.
        if (row >= 0 && column >= 0)
            fonemagridSelectCell(column, row);
    });
    connect(&grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // False when this press moved the current cell, since currentCellChanged has then added
        // the symbol already.
        if (!m_pressOnCurrentCell)
            return;
        m_pressOnCurrentCell = false;
        fonemagridSelectCell(column, row);
    });
    // Mouse events go to the viewport, not to the table widget itself.
    grid.viewport()->installEventFilter(this);

    connect(m_ui->falarbtn, &QPushButton::clicked, this, &Tfrm_ajudafonemas::falarbtnClick);
    connect(m_ui->gravar, &QPushButton::clicked, this, &Tfrm_ajudafonemas::gravarClick);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrm_ajudafonemas::BitBtn2Click);
}

// Defined here because unique_ptr needs the complete Ui type to delete it.
Tfrm_ajudafonemas::~Tfrm_ajudafonemas() = default;

void Tfrm_ajudafonemas::fillGrid()
{
    // Fills column by column: index 9, "aa", goes to row 9 % 7 = 2, column 9 / 7 = 1.
    for (int i = 0; i < int(tabela_fonemas.size()); ++i)
        m_ui->fonemagrid->item(i % kSymbolsPerColumn, i / kSymbolsPerColumn)->setText(tabela_fonemas[i]);
}

void Tfrm_ajudafonemas::FormActivate()
{
    fillGrid();
    m_ui->modofalar->setText(m_windows.frm_editpgm->speechForm());
}

void Tfrm_ajudafonemas::fonemagridSelectCell(int column, int row)
{
    const QTableWidgetItem* cell = m_ui->fonemagrid->item(row, column);
    // Appends with no separator: "k" and then "ae" give "kae".
    if (cell)
        m_ui->modofalar->setText(m_ui->modofalar->text() + cell->text());
}

void Tfrm_ajudafonemas::falarbtnClick()
{
    // Reloading on the activation that closes the error box would throw away the composed text.
    if (!RunGuarded(m_services.dialogs,
                    [&] { m_services.voice.Speak(m_ui->modofalar->text(), Voice::SVSFlagsAsync); }))
        m_errorBoxActivation.handlerFailed();
}

void Tfrm_ajudafonemas::gravarClick()
{
    Tfrm_editpgm& editor = *m_windows.frm_editpgm;
    // Set by hand because the editor raises it only when a description field gains focus; with it
    // set, closing the editor for an existing program offers to save.
    editor.mudou_descricao = true;
    hide();
    editor.setSpeechForm(m_ui->modofalar->text());
}

void Tfrm_ajudafonemas::BitBtn2Click()
{
    hide();
}

void Tfrm_ajudafonemas::reject()
{
    BitBtn2Click();
}

bool Tfrm_ajudafonemas::event(QEvent* event)
{
    // FormActivate overwrites the text being composed, so takeActivation() decides whether this
    // activation may reload.
    if (event->type() == QEvent::WindowActivate) {
        if (m_errorBoxActivation.takeActivation())
            FormActivate();
    }
    return QDialog::event(event);
}

bool Tfrm_ajudafonemas::eventFilter(QObject* watched, QEvent* event)
{
    // The second press of a double-click arrives as its own event type, so both types update the
    // flag.
    if (watched == m_ui->fonemagrid->viewport() &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // The filter runs before the grid handles the press, so currentIndex() is still the
            // earlier cell. With "k" current, pressing "k" sets the flag and pressing "l" clears
            // it.
            const QModelIndex at = m_ui->fonemagrid->indexAt(mouse->position().toPoint());
            m_pressOnCurrentCell = at.isValid() && at == m_ui->fonemagrid->currentIndex();
        }
    }
    return QDialog::eventFilter(watched, event);
}
