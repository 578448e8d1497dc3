#include "seleciona_nome_correto.h"
#include "ui_seleciona_nome_correto.h"

#include <QShowEvent>

Tfrm_seleciona_nome_correto::Tfrm_seleciona_nome_correto(Services&, AppWindows&, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ui(std::make_unique<Ui::Tfrm_seleciona_nome_correto>())
{
    m_ui->setupUi(this);
    setFixedSize(size());
    setModal(true);

    connect(m_ui->lista_nomes_possiveis, &QListWidget::itemClicked, this,
            &Tfrm_seleciona_nome_correto::lista_nomes_possiveisClick);
    // Moving through the list with the keys picks the name as a click does.
    connect(m_ui->lista_nomes_possiveis, &QListWidget::currentRowChanged, this,
            &Tfrm_seleciona_nome_correto::lista_nomes_possiveisClick);
    connect(m_ui->Button1, &QPushButton::clicked, this, &Tfrm_seleciona_nome_correto::Button1Click);
    connect(m_ui->Button2, &QPushButton::clicked, this, &Tfrm_seleciona_nome_correto::Button2Click);
}

Tfrm_seleciona_nome_correto::~Tfrm_seleciona_nome_correto() = default;

void Tfrm_seleciona_nome_correto::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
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
    if (const QListWidgetItem* current = m_ui->lista_nomes_possiveis->currentItem())
        m_ui->edt_nome_correto->setText(current->text());
}

void Tfrm_seleciona_nome_correto::Button1Click()
{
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
