#include "seletorcanal.h"
#include "ui_seletorcanal.h"

#include "appwindows.h"
#include "calendarpublisher.h"
#include "dialogs.h"
#include "editpgm.h"
#include "errordisplay.h"
#include "services.h"
#include "strgeneralutils.h"

#include <limits>

Tfrm_seletordecanal::Tfrm_seletordecanal(Services& services, AppWindows& windows, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      qry_canal(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_seletordecanal>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    // No bounds: any number the user types is registered as typed.
    m_ui->numero->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    m_ui->numero->setValue(0);

    connect(m_ui->Button1, &QPushButton::clicked, this, &Tfrm_seletordecanal::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &Tfrm_seletordecanal::Button2Click);
}

Tfrm_seletordecanal::~Tfrm_seletordecanal() = default;

void Tfrm_seletordecanal::FormActivate()
{
    m_ui->canal->setText(m_windows.frm_editpgm->channelName());
}

void Tfrm_seletordecanal::Button1Click()
{
    RunGuarded(m_services.dialogs, [this] {
        // The name comes from the editor's channel field: with none there is nothing to register, and the
        // user goes back to type it. The number stays for that next try.
        if (m_ui->canal->text().trimmed().isEmpty()) {
            m_services.dialogs.message(
                QStringLiteral("O canal não tem nome. Digite o nome do canal no campo Canal do editor e "
                               "cadastre-o de novo."),
                QStringLiteral("Erro!"), Dialogs::Icon::Error);
            reject();
            return;
        }
        // Commit what is typed in the number field even when it has not lost the focus yet.
        m_ui->numero->interpretText();
        qry_canal.SQL.Clear();
        qry_canal.SQL.Add(QStringLiteral("insert into canais (canal,numero) values (") +
                          TextLiteral(m_ui->canal->text()) + QLatin1Char(',') +
                          QString::number(m_ui->numero->value()) + QLatin1Char(')'));
        qry_canal.ExecSQL();
        // Reached only when the row was written: a refused row leaves the dialog open with the error shown.
        // The number now belongs to this channel; the next registration starts afresh. A number typed and
        // not registered (cancelled, refused) is offered again.
        m_ui->numero->setValue(0);
        accept();
        // The calendar names each program's channel with its number.
        m_windows.publisher->publish();
    });
}

void Tfrm_seletordecanal::Button2Click()
{
    reject();
}

bool Tfrm_seletordecanal::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(event);
}

void Tfrm_seletordecanal::showEvent(QShowEvent* event)
{
    // exec() shows the dialog before the window system activates it: the caption is right from the start.
    FormActivate();
    QDialog::showEvent(event);
}
