#include "verificar_eventos.h"
#include "ui_verificar_eventos.h"

#include "appwindows.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "querymodel.h"
#include "services.h"
#include "strgeneralutils.h"
#include "windowhelpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

namespace {

const QString kAllWeekdays = QStringLiteral("Todos os dias da semana");

QVector<GridColumn> EventColumns()
{
    return {
        {QStringLiteral("horaini"), QStringLiteral("Horário"), 67},
        {QStringLiteral("programa"), QStringLiteral("Nome do programa"), 204},
        {QStringLiteral("tv.canal"), QStringLiteral("Canal"), 128},
        {QStringLiteral("diasemanastr"), QStringLiteral("Dia da semana"), 90},
        {QStringLiteral("dur"), QStringLiteral("Duração"), 67},
        {QStringLiteral("numero"), QStringLiteral("Número"), 66},
    };
}

} // namespace

Tfrm_verificareventos::Tfrm_verificareventos(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      tvqry(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_verificareventos>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    // The text part of an editable combo box is a line edit of its own, which screen readers name by itself.
    m_ui->diadasemana->lineEdit()->setAccessibleName(m_ui->diadasemana->accessibleName());
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());

    data_src_tvqry = new QueryModel(tvqry, EventColumns(), this);
    ConfigureGrid(*m_ui->gridtv, *data_src_tvqry);

    // The list offers no "all days" item: its place is taken by a text shown while no item is.
    m_ui->diadasemana->setCurrentIndex(-1);
    m_ui->diadasemana->setEditText(kAllWeekdays);

    connect(m_ui->Filtrar, &QPushButton::clicked, this, &Tfrm_verificareventos::FiltrarClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &Tfrm_verificareventos::Button1Click);
    connect(m_ui->gridtv, &QAbstractItemView::doubleClicked, this, &Tfrm_verificareventos::gridtvDblClick);
    OpenOnEnter(*m_ui->gridtv, [this] { gridtvDblClick(); });
    m_ui->programa->installEventFilter(this);
    m_ui->gridtv->viewport()->installEventFilter(this);

    // The window is hidden now; the filter replaces this listing before the user sees it.
    RunGuarded(m_services.dialogs, [this] {
        tvqry.SQL.Clear();
        tvqry.SQL.Add(QStringLiteral("select *,trim(hora) as horaini,trim(duracao) as dur from tv"));
        tvqry.Open();
    });
}

Tfrm_verificareventos::~Tfrm_verificareventos() = default;

int Tfrm_verificareventos::selectedWeekday() const
{
    // What the field shows decides: a text that is none of the items (also an emptied field) means all days,
    // so no weekday chosen earlier can stay in force unseen.
    const QComboBox& field = *m_ui->diadasemana;
    const QString shown = field.currentText();
    for (int i = 0; i < field.count(); ++i) {
        if (field.itemText(i) == shown)
            return i + 1;
    }
    return 0;
}

void Tfrm_verificareventos::FormActivate()
{
    FiltrarClick();
}

void Tfrm_verificareventos::FiltrarClick()
{
    const bool listed = RunGuarded(m_services.dialogs, [&] {
        tvqry.Close();
        tvqry.SQL.Clear();
        QString sql = QStringLiteral("select *,trim(hora) as horaini,trim(duracao) as dur from tv,canais "
                                     "where tv.canal = canais.canal and programa like ") +
                      QuotedWith(m_ui->programa->text(), QStringLiteral("'%")) +
                      QStringLiteral(" and tv.canal like ") +
                      QuotedWith(m_ui->canal->text(), QStringLiteral("'%"));
        if (const int weekday = selectedWeekday())
            sql += QStringLiteral(" and diasemana = ") + QString::number(weekday);
        sql += QStringLiteral(" order by diasemana,hora,programa");
        tvqry.SQL.Add(sql);
        // A failing statement leaves the query closed: the grid shows no rows.
        tvqry.Open();
    });
    if (!listed)
        m_errorBoxActivation.handlerFailed();
}

void Tfrm_verificareventos::programaKeyUp(QKeyEvent* key)
{
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat())
        FiltrarClick();
}

void Tfrm_verificareventos::gridtvDblClick()
{
    Tfrm_editpgm& editor = *m_windows.frm_editpgm;
    editor.novo_evento = false;
    const QModelIndex current = m_ui->gridtv->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    // Out of range (no rows, or a filter that failed) every cell reads as the empty text.
    auto cell = [&](const char* field) {
        return tvqry.CellText(row, tvqry.FieldIndex(QLatin1String(field)));
    };
    editor.sel_programa = cell("programa");
    editor.sel_canal = cell("tv.canal");
    editor.sel_duracao = cell("dur");
    ShowWindow(editor);
}

void Tfrm_verificareventos::Button1Click()
{
    m_windows.frm_editpgm->novo_evento = true;
    ShowWindow(*m_windows.frm_editpgm);
}

bool Tfrm_verificareventos::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        if (m_errorBoxActivation.takeActivation())
            FormActivate();
    }
    return QWidget::event(event);
}

void Tfrm_verificareventos::keyPressEvent(QKeyEvent* event)
{
    // Escape reaches the window from any of its fields: none of them uses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool Tfrm_verificareventos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->programa && event->type() == QEvent::KeyRelease) {
        programaKeyUp(static_cast<QKeyEvent*>(event));
    } else if (watched == m_ui->gridtv->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // A double click on a row arrives as doubleClicked; one beside the rows opens the editor all the
        // same.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            !m_ui->gridtv->indexAt(mouse->position().toPoint()).isValid())
            gridtvDblClick();
    }
    return QWidget::eventFilter(watched, event);
}
