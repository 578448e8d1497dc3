/*
 * Runs the choice of a program name as one blocking call. escolher_nome fills the list and enters
 * exec(); showing the dialog puts the first candidate in the edit, and moving in the list replaces
 * the edit's text. The edit, not the list, is what the "Ok" slot copies into nome_escolhido, which
 * escolher_nome returns once exec() ends.
 */
#include "seleciona_nome_correto.h"
#include "ui_seleciona_nome_correto.h"

#include "dialogs.h"
#include "services.h"

#include <QShowEvent>

Tfrm_seleciona_nome_correto::Tfrm_seleciona_nome_correto(Services& services, AppWindows&, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_services(services), m_ui(std::make_unique<Ui::Tfrm_seleciona_nome_correto>())
{
    m_ui->setupUi(this);
    // Must follow setupUi, which gives the dialog the size that is fixed here.
    setFixedSize(size());
    setModal(true);

    // A click on the row that is already current changes no row, so this signal is needed to bring
    // its name back after the edit was altered by hand. When one click raises both signals, the
    // slot merely sets the same text twice.
    connect(m_ui->lista_nomes_possiveis, &QListWidget::itemClicked, this,
            &Tfrm_seleciona_nome_correto::lista_nomes_possiveisClick);
    // Moving through the list with the keys picks the name as a click does.
    connect(m_ui->lista_nomes_possiveis, &QListWidget::currentRowChanged, this,
            &Tfrm_seleciona_nome_correto::lista_nomes_possiveisClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &Tfrm_seleciona_nome_correto::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &Tfrm_seleciona_nome_correto::Button2Click);
}

Tfrm_seleciona_nome_correto::~Tfrm_seleciona_nome_correto() = default;

QString Tfrm_seleciona_nome_correto::escolher_nome(const QStringList& candidatos)
{
    const QString caption = QStringLiteral("Atenção");
    m_ui->lista_nomes_possiveis->clear();
    const qsizetype count = candidatos.size();
    if (count == 0) {
        m_services.dialogs.message(QStringLiteral("Nenhum programa encontrado"), caption,
                                   Dialogs::Icon::Warning);
        return {};
    }
    if (count == 1)
        m_services.dialogs.message(
            QStringLiteral("Apenas um programa foi encontrado com este nome, verifique se está correto!"),
            caption, Dialogs::Icon::Information);
    else
        m_services.dialogs.message(
            QStringLiteral("Foram encontrados ") + QString::number(count) +
                QStringLiteral(" programas que correspondem a sua busca, escolha o nome correto da lista!"),
            caption, Dialogs::Icon::Information);
    m_ui->lista_nomes_possiveis->addItems(candidatos);
    // Cleared before the dialog runs, so a name from an earlier call cannot come back as this
    // one's result.
    nome_escolhido.clear();
    exec();
    return nome_escolhido;
}

void Tfrm_seleciona_nome_correto::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimized window is
    // restored; running FormShow then would overwrite what the user has typed.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_seleciona_nome_correto::FormShow()
{
    const QListWidgetItem* first = m_ui->lista_nomes_possiveis->item(0);
    m_ui->edt_nome_correto->setText(first ? first->text() : QString());
    m_ui->edt_nome_correto->setFocus();
}

void Tfrm_seleciona_nome_correto::lista_nomes_possiveisClick()
{
    // There is no current item while the list is being emptied, and the edit then keeps its text.
    if (const QListWidgetItem* current = m_ui->lista_nomes_possiveis->currentItem())
        m_ui->edt_nome_correto->setText(current->text());
}

void Tfrm_seleciona_nome_correto::Button1Click()
{
    // Stored before accept() ends exec(). The text is taken as typed, so an emptied edit gives the
    // caller the same result as a cancel.
    nome_escolhido = m_ui->edt_nome_correto->text();
    accept();
}

void Tfrm_seleciona_nome_correto::Button2Click()
{
    reject();
}

void Tfrm_seleciona_nome_correto::reject()
{
    nome_escolhido.clear();
    QDialog::reject();
}
