/*
 * Sets up the dialog's form, fills it for one airing's title and channel, and turns the widgets'
 * state back into a TitleRule. prepare() must come before rule(), which takes the channel from
 * what prepare() stored in m_canal.
 */
#include "titleruledialog.h"
#include "ui_titleruledialog.h"

#include <QPushButton>

TitleRuleDialog::TitleRuleDialog(QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::TitleRuleDialog>())
{
    m_ui->setupUi(this);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A rule needs a title to compare the guide's with.
    connect(m_ui->titleEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(!text.trimmed().isEmpty());
    });
}

// Defined here because destroying m_ui needs the complete Ui class, which the header only
// declares.
TitleRuleDialog::~TitleRuleDialog() = default;

void TitleRuleDialog::prepare(const QString& title, const QString& canal)
{
    m_canal = canal;
    m_ui->channelLabel->setText(QStringLiteral("Lembrar sempre que este título passar."));
    // In button text a single & marks the shortcut letter, so the channel's own are doubled: "A&B"
    // goes in as "A&&B" and shows as "A&B".
    m_ui->thisChannelButton->setText(
        QStringLiteral("só no ca&nal %1")
            .arg(QString(canal).replace(QStringLiteral("&"), QStringLiteral("&&"))));
    m_ui->thisChannelButton->setChecked(true);
    m_ui->titleEdit->setText(title.simplified());
    m_ui->prefixBox->setChecked(false);
    m_ui->newOnlyBox->setChecked(false);
    m_ui->speechEdit->clear();
    m_ui->titleEdit->setFocus();
}

TitleRule TitleRuleDialog::rule() const
{
    TitleRule rule;
    rule.title = m_ui->titleEdit->text().simplified();
    rule.prefix = m_ui->prefixBox->isChecked();
    rule.channel = m_ui->anyChannelButton->isChecked() ? QString() : m_canal;
    rule.newOnly = m_ui->newOnlyBox->isChecked();
    rule.speechForm = m_ui->speechEdit->text().simplified();
    return rule;
}
