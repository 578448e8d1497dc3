#include "editpgm.h"
#include "ui_editpgm.h"

#include "about.h"
#include "activewindowhistory.h"
#include "ajudafonemas.h"
#include "appwindows.h"
#include "channellist.h"
#include "connection.h"
#include "dialogs.h"
#include "errordisplay.h"
#include "getfromsitenet.h"
#include "getprogramacaocanal.h"
#include "main_tv.h"
#include "maskedtimeedit.h"
#include "schedulewriter.h"
#include "seleciona_nome_correto.h"
#include "seletorcanal.h"
#include "services.h"
#include "strgeneralutils.h"
#include "verificar_eventos.h"
#include "voice.h"
#include "weekdaynames.h"
#include "windowhelpers.h"

#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <array>

namespace {

const QString kError = QStringLiteral("Erro!");
const QString kAttention = QStringLiteral("ATENÇÂO");
const QString kSaveDescription = QStringLiteral("Houve mudança na descrição do programa, deseja salvar?");
const QString kInvalidTime =
    QStringLiteral("Horário inválido! Digite o horário completo, no formato HH:MM:SS, "
                   "com horas de 00 a 23 e minutos e segundos de 00 a 59.");
const QString kInvalidDuration =
    QStringLiteral("Duração inválida! Digite a duração completa, no formato "
                   "HH:MM:SS, com horas de 00 a 23 e minutos e segundos de 00 a 59.");

// Indexed by weekday number, 1 = Sunday.
const std::array<QString, 8> kDuplicateTime = {
    QString(),
    QStringLiteral("Este horário já existe no domingo!"),
    QStringLiteral("Este horário já existe na segunda!"),
    QStringLiteral("Este horário já existe na terça!"),
    QStringLiteral("Este horário já existe na quarta!"),
    QStringLiteral("Este horário já existe na quinta!"),
    QStringLiteral("Este horário já existe na sexta!"),
    QStringLiteral("Este horário já existe no sábado!"),
};

// A valid time in its two-digit form; any other text as it stands (the database then refuses it).
QString TimeText(const MaskedTimeEdit& field)
{
    return field.validTime().value_or(field.text());
}

// A cleared field, or one whose digits were all erased, holds no time to save.
bool IsBlankTime(const QString& text)
{
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

int TagOf(const QObject* object)
{
    return object ? object->property("tag").toInt() : 0;
}

} // namespace

Tfrm_editpgm::Tfrm_editpgm(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), qry_canal(services.connection), qry_pgm(services.connection),
      qry_gravar(services.connection), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_editpgm>())
{
    m_ui->setupUi(this);
    // The invisible pending-statement list shows the writer's queue, whoever fills it.
    connect(windows.writer.get(), &ScheduleWriter::queueChanged, this, [this] {
        m_ui->sqls->clear();
        m_ui->sqls->addItems(m_windows.writer->statements());
    });
    connect(windows.writer.get(), &ScheduleWriter::added, m_ui->sqls,
            qOverload<const QString&>(&QListWidget::addItem));
    setFixedSize(size());
    // The text part of an editable combo box is a line edit of its own, which screen readers name by itself.
    m_ui->Canal->lineEdit()->setAccessibleName(m_ui->Canal->accessibleName());

    const QIcon save = style()->standardIcon(QStyle::SP_DialogSaveButton);
    const QIcon remove = style()->standardIcon(QStyle::SP_TrashIcon);
    for (QToolButton* add : {m_ui->addpgm1, m_ui->addpgm2, m_ui->addpgm3, m_ui->addpgm4, m_ui->addpgm5,
                             m_ui->addpgm6, m_ui->addpgm7}) {
        add->setIcon(save);
        connect(add, &QToolButton::clicked, this, &Tfrm_editpgm::addpgm1Click);
    }
    for (QToolButton* del : {m_ui->SpeedButton1, m_ui->SpeedButton4, m_ui->SpeedButton8, m_ui->SpeedButton12,
                             m_ui->SpeedButton6, m_ui->SpeedButton10, m_ui->SpeedButton14}) {
        del->setIcon(remove);
        connect(del, &QToolButton::clicked, this, &Tfrm_editpgm::SpeedButton1Click);
    }
    m_ui->SpeedButton2->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    m_ui->BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_ui->gravar->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    connect(m_ui->gravar, &QPushButton::clicked, this, &Tfrm_editpgm::GravarClick);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrm_editpgm::CancelarClick);
    connect(m_ui->mudar_descricao, &QPushButton::clicked, this, &Tfrm_editpgm::mudar_descricaoClick);
    connect(m_ui->apagar_programa, &QPushButton::clicked, this, &Tfrm_editpgm::apagar_programaClick);
    connect(m_ui->falarbtn, &QPushButton::clicked, this, &Tfrm_editpgm::falarbtnClick);
    connect(m_ui->SpeedButton2, &QToolButton::clicked, this, &Tfrm_editpgm::SpeedButton2Click);
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, &Tfrm_editpgm::SpeedButton3Click);
    connect(m_ui->btn_novocanal, &QToolButton::clicked, this, &Tfrm_editpgm::btn_novocanalClick);

    // Entering any description field counts as changing the description.
    for (QWidget* field : {static_cast<QWidget*>(m_ui->programa), static_cast<QWidget*>(m_ui->modofalar),
                           static_cast<QWidget*>(m_ui->Canal), static_cast<QWidget*>(m_ui->duracao)})
        field->installEventFilter(this);
    if (QLineEdit* edit = m_ui->Canal->lineEdit())
        edit->installEventFilter(this);

    m_activeWindows = new ActiveWindowHistory(this);

    // The date line is copied only while it can be seen: a hidden editor does not wake the program.
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &Tfrm_editpgm::Timer1Timer);

    FormCreate();
}

Tfrm_editpgm::~Tfrm_editpgm() = default;

QString Tfrm_editpgm::programName() const
{
    return m_ui->programa->text();
}

QString Tfrm_editpgm::channelName() const
{
    return m_ui->Canal->currentText();
}

QString Tfrm_editpgm::durationText() const
{
    return m_ui->duracao->text();
}

QString Tfrm_editpgm::speechForm() const
{
    return m_ui->modofalar->text();
}

void Tfrm_editpgm::setSpeechForm(const QString& text)
{
    m_ui->modofalar->setText(text);
}

int Tfrm_editpgm::queuedCount() const
{
    return int(m_windows.writer->statements().size());
}

void Tfrm_editpgm::importWritten()
{
    RunGuarded(m_services.dialogs, [this] {
        offerToSaveDescription(QStringLiteral("ATENÇÃO"));
        hide();
    });
}

QListWidget* Tfrm_editpgm::weekdayList(int weekday) const
{
    const std::array<QListWidget*, 7> lists = {m_ui->lista1, m_ui->lista2, m_ui->lista3, m_ui->lista4,
                                               m_ui->lista5, m_ui->lista6, m_ui->lista7};
    return weekday >= 1 && weekday <= 7 ? lists[std::size_t(weekday - 1)] : nullptr;
}

MaskedTimeEdit* Tfrm_editpgm::weekdayTimeField(int weekday) const
{
    const std::array<MaskedTimeEdit*, 7> fields = {m_ui->hora1, m_ui->hora2, m_ui->hora3, m_ui->hora4,
                                                   m_ui->hora5, m_ui->hora6, m_ui->hora7};
    return weekday >= 1 && weekday <= 7 ? fields[std::size_t(weekday - 1)] : nullptr;
}

// The channel list is read once; channels registered later are typed in the combo's text.
void Tfrm_editpgm::FormCreate()
{
    RunGuarded(m_services.dialogs, [this] {
        loadChannels();
        m_ui->Canal->setEditText(QString());
        m_ui->Canal->setCurrentIndex(-1);
    });
}

void Tfrm_editpgm::loadChannels()
{
    m_ui->Canal->clear();
    for (const RegisteredChannel& channel : ReadRegisteredChannels(qry_canal))
        m_ui->Canal->addItem(channel.canal);
}

bool Tfrm_editpgm::registerChannel()
{
    const QString typed = m_ui->Canal->currentText();
    const bool registered = m_windows.frm_seletordecanal->exec() == QDialog::Accepted;
    if (registered) {
        // The new channel is in the list at once, and what was typed stays.
        loadChannels();
        m_ui->Canal->setCurrentIndex(m_ui->Canal->findText(typed));
        m_ui->Canal->setEditText(typed);
    }
    return registered;
}

bool Tfrm_editpgm::channelRegistered(const QString& canal)
{
    qry_canal.Close();
    qry_canal.SQL.Clear();
    qry_canal.SQL.Add(QStringLiteral("select canal from canais where canal=") + TextLiteral(canal));
    qry_canal.Open();
    const bool found = !qry_canal.Eof();
    qry_canal.Close();
    return found;
}

// A program on a channel that is not registered is never shown nor announced: the OK says so and offers to
// register the channel, or to go back to the editor with nothing written.
bool Tfrm_editpgm::confirmChannel()
{
    const QString canal = m_ui->Canal->currentText();
    if (m_windows.writer->isEmpty() || canal.trimmed().isEmpty() || channelRegistered(canal))
        return true;
    if (!m_services.dialogs.confirm(
            QStringLiteral("O canal \"%1\" não está cadastrado: o programa não aparecerá na programação nem "
                           "será anunciado. Cadastrar o canal agora?")
                .arg(canal),
            QStringLiteral("ATENÇÃO"), Dialogs::Icon::Question))
        return false;
    // A registration reloads the list from table canais: the channel is registered when it is there now.
    return registerChannel() && m_ui->Canal->findText(canal) >= 0;
}

void Tfrm_editpgm::FormActivate()
{
    RunGuarded(m_services.dialogs, [this] {
        mudou_descricao = false;
        for (int weekday = 1; weekday <= 7; ++weekday)
            weekdayList(weekday)->clear();
        for (int weekday = 1; weekday <= 7; ++weekday)
            weekdayTimeField(weekday)->clear();
        m_savedTimeText.fill(QString());
        m_ui->programa->clear();
        m_ui->Canal->setCurrentIndex(-1);
        m_ui->Canal->setEditText(QString());
        m_ui->duracao->clear();
        m_ui->modofalar->clear();
        m_ui->mudar_descricao->setVisible(true);
        m_ui->apagar_programa->setVisible(true);
        m_windows.writer->clear();
        if (novo_evento) {
            m_ui->programa->setFocus();
            m_ui->mudar_descricao->setVisible(false);
            m_ui->apagar_programa->setVisible(false);
        } else {
            carregar_programa(sel_programa, sel_canal, sel_duracao);
        }
    });
}

void Tfrm_editpgm::carregar_programa(const QString& programa, const QString& canal, const QString& duracao)
{
    m_ui->programa->setText(programa);
    m_ui->Canal->setEditText(canal);
    m_ui->duracao->setText(duracao);
    programa_antigo = programa;
    canal_antigo = canal;
    duracao_antiga = duracao;

    qry_pgm.Close();
    qry_pgm.SQL.Clear();
    qry_pgm.SQL.Add(QStringLiteral("select modofalar,trim(hora) as hr,diasemana from tv where programa=") +
                    TextLiteral(programa) + QStringLiteral(" and canal=") + TextLiteral(canal));
    qry_pgm.Open();
    m_ui->modofalar->setText(qry_pgm.Eof() ? QString()
                                           : qry_pgm.FieldByName(QStringLiteral("modofalar")).AsString());
    for (qry_pgm.First(); !qry_pgm.Eof(); qry_pgm.Next()) {
        const QString hr = qry_pgm.FieldByName(QStringLiteral("hr")).AsString();
        if (QListWidget* list = weekdayList(qry_pgm.FieldByName(QStringLiteral("diasemana")).AsInteger()))
            list->addItem(hr);
    }
    qry_pgm.Close();
}

bool Tfrm_editpgm::acceptTime(const MaskedTimeEdit& field, const QString& refusal)
{
    if (field.validTime())
        return true;
    m_services.dialogs.message(refusal, kError, Dialogs::Icon::Error);
    return false;
}

void Tfrm_editpgm::addpgm1Click()
{
    const int weekday = TagOf(sender());
    RunGuarded(m_services.dialogs, [this, weekday] { saveTypedTime(weekday); });
}

// The weekday's save-time button: the time typed in its field joins its list and the queue. False, with the
// refusal shown, for an invalid time or duration or a time the list already has.
bool Tfrm_editpgm::saveTypedTime(int weekday)
{
    QListWidget* list = weekdayList(weekday);
    MaskedTimeEdit* field = weekdayTimeField(weekday);
    if (!list || !field)
        return false;
    if (!acceptTime(*field, kInvalidTime) || !acceptTime(*m_ui->duracao, kInvalidDuration))
        return false;
    if (!inserir_horario(*list, *field)) {
        m_services.dialogs.message(kDuplicateTime[std::size_t(weekday)], kError, Dialogs::Icon::Error);
        return false;
    }
    m_savedTimeText[std::size_t(weekday)] = field->text();
    return true;
}

// A time typed in a weekday's field and not saved with its button would be lost when the window hides: the
// user's OK saves it as the button would. A refusal stops the OK there, with the focus on that field. A field
// whose time was saved and not changed since, or one left blank, owes nothing.
bool Tfrm_editpgm::saveUnsavedTimes()
{
    for (int weekday = 1; weekday <= 7; ++weekday) {
        MaskedTimeEdit* field = weekdayTimeField(weekday);
        const QString typed = field->text();
        if (IsBlankTime(typed) || typed == m_savedTimeText[std::size_t(weekday)])
            continue;
        if (!saveTypedTime(weekday)) {
            field->setFocus(Qt::OtherFocusReason);
            field->selectAll();
            return false;
        }
    }
    return true;
}

bool Tfrm_editpgm::inserir_horario(QListWidget& list, const MaskedTimeEdit& field)
{
    const QString time = TimeText(field);
    if (achar_horario(list, time) != -1)
        return false;
    const int weekday = TagOf(&list);
    const QString insert =
        QStringLiteral("insert into tv (programa,canal,hora,diasemana,diasemanastr,duracao) values (") +
        TextLiteral(m_ui->programa->text()) + QLatin1Char(',') + TextLiteral(m_ui->Canal->currentText()) +
        QLatin1Char(',') + TimeLiteral(time) + QLatin1Char(',') + TextLiteral(QString::number(weekday)) +
        QLatin1Char(',') +
        TextLiteral(weekday >= 1 && weekday <= 7 ? WeekdayNames[std::size_t(weekday)] : QString()) +
        QLatin1Char(',') + TimeLiteral(TimeText(*m_ui->duracao)) + QLatin1Char(')');
    list.addItem(time);
    m_windows.writer->add(insert);
    return true;
}

int Tfrm_editpgm::achar_horario(const QListWidget& list, const QString& text) const
{
    for (int i = 0; i < list.count(); ++i) {
        if (list.item(i)->text() == text)
            return i;
    }
    return -1;
}

void Tfrm_editpgm::SpeedButton1Click()
{
    const int weekday = TagOf(sender());
    RunGuarded(m_services.dialogs, [this, weekday] {
        if (QListWidget* list = weekdayList(weekday))
            apagar_horario(*list);
    });
}

void Tfrm_editpgm::apagar_horario(QListWidget& list)
{
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty())
        return;
    // The delete matches the duration; one that is no time would only fail when OK runs the queue.
    if (!acceptTime(*m_ui->duracao, kInvalidDuration))
        return;
    QListWidgetItem* item = selected.first();
    const QString remove = QStringLiteral("delete from tv where programa=") +
                           TextLiteral(m_ui->programa->text()) + QStringLiteral(" and canal =") +
                           TextLiteral(m_ui->Canal->currentText()) + QStringLiteral(" and trim(hora) =") +
                           TimeLiteral(item->text()) + QStringLiteral(" and diasemana=") +
                           QString::number(TagOf(&list)) + QStringLiteral(" and trim(duracao)=") +
                           TimeLiteral(TimeText(*m_ui->duracao));
    m_windows.writer->add(remove);
    delete list.takeItem(list.row(item));
    // The list would make the next time current and selected: a second click must not delete it unseen.
    list.setCurrentRow(-1);
    list.clearSelection();
}

// The statements carry no parameters: the colons of time literals reach the translator as plain text.
void Tfrm_editpgm::executar_sql(Query& query, const QString& sql)
{
    query.Close();
    query.SQL.Clear();
    query.SQL.Add(sql);
    query.ExecSQL();
}

// The whole queue is one transaction: when a statement fails nothing of it stays written, and the queue is
// left as it was so the user can correct the cause and press OK again, or cancel.
void Tfrm_editpgm::gravar_sqls()
{
    m_windows.writer->run();
}

void Tfrm_editpgm::offerToSaveDescription(const QString& caption)
{
    if (!mudou_descricao || novo_evento)
        return;
    if (!m_services.dialogs.confirm(kSaveDescription, caption, Dialogs::Icon::Question))
        return;
    mudou_descricao = false;
    m_ui->mudar_descricao->click();
}

void Tfrm_editpgm::GravarClick()
{
    runQueue(true);
}

// OK: the times still typed in their fields join the queue (unless the whole program is being deleted),
// then the queue runs in one transaction and the window hides.
void Tfrm_editpgm::runQueue(bool withTypedTimes)
{
    RunGuarded(m_services.dialogs, [this, withTypedTimes] {
        // First: a new program whose only time is still in its field is checked for its channel too.
        if (withTypedTimes && !saveUnsavedTimes())
            return;
        if (!confirmChannel())
            return;
        gravar_sqls();
        offerToSaveDescription(QStringLiteral("ATENÇÃO"));
        m_windows.writer->clear();
        hide();
    });
}

// The queue is not run; the next activation empties it.
void Tfrm_editpgm::CancelarClick()
{
    RunGuarded(m_services.dialogs, [this] {
        offerToSaveDescription(kAttention);
        hide();
    });
}

void Tfrm_editpgm::mudar_descricaoClick()
{
    RunGuarded(m_services.dialogs, [this] {
        if (!acceptTime(*m_ui->duracao, kInvalidDuration))
            return;
        const QString update = QStringLiteral("update tv set programa=") +
                               TextLiteral(m_ui->programa->text()) + QStringLiteral(", canal=") +
                               TextLiteral(m_ui->Canal->currentText()) + QStringLiteral(", duracao=") +
                               TextLiteral(TimeText(*m_ui->duracao)) + QStringLiteral(", modofalar=") +
                               TextLiteral(m_ui->modofalar->text()) + QStringLiteral(" where programa=") +
                               TextLiteral(programa_antigo) + QStringLiteral(" and canal=") +
                               TextLiteral(canal_antigo) + QStringLiteral(" and trim(duracao)=") +
                               TextLiteral(duracao_antiga);
        if (!m_services.dialogs.confirm(QStringLiteral("Mudar a descrição de TODOS os eventos?"), kAttention,
                                        Dialogs::Icon::Question))
            return;
        executar_sql(qry_gravar, update);
        mudou_descricao = false;
    });
}

// Deleting goes through OK, so whatever was queued before runs first, in the same transaction.
void Tfrm_editpgm::apagar_programaClick()
{
    RunGuarded(m_services.dialogs, [this] {
        // No blank before "and": the quoted channel ends the word before it.
        const QString remove = QStringLiteral("delete from tv where programa=") +
                               TextLiteral(m_ui->programa->text()) + QStringLiteral(" and canal=") +
                               TextLiteral(m_ui->Canal->currentText()) +
                               QStringLiteral("and trim(duracao)=") + TextLiteral(TimeText(*m_ui->duracao));
        if (m_services.dialogs.confirm(
                QStringLiteral("Deletar o programa deletará todos os horários do mesmo!"), kAttention,
                Dialogs::Icon::Warning)) {
            m_windows.writer->add(remove);
            // The whole program goes: a time still typed in a field would come back after the delete.
            runQueue(false);
        } else {
            m_ui->gravar->click(); // not deleted: the user's own OK, times still typed included
        }
    });
}

void Tfrm_editpgm::falarbtnClick()
{
    RunGuarded(m_services.dialogs, [this] {
        m_services.voice.Speak(m_ui->modofalar->text() + QStringLiteral(" . ") + m_ui->Canal->currentText(),
                               Voice::SVSFlagsAsync);
    });
}

void Tfrm_editpgm::SpeedButton2Click()
{
    ShowWindow(*m_windows.frm_ajudafonemas);
}

void Tfrm_editpgm::SpeedButton3Click()
{
    ShowWindow(*m_windows.frm_getfromsitenet);
}

// Registers the channel typed in Canal; the dialog reads it from there.
void Tfrm_editpgm::btn_novocanalClick()
{
    RunGuarded(m_services.dialogs, [this] { registerChannel(); });
}

void Tfrm_editpgm::duracaoEnter()
{
    mudou_descricao = true;
}

// The main window's form is generated in its own folder; its date line is found by name.
void Tfrm_editpgm::Timer1Timer()
{
    if (const auto* mainDate = m_windows.main_frm->findChild<QLabel*>(QStringLiteral("label_date")))
        m_ui->label_date->setText(mainDate->text());
}

// Only the program's other windows reload the editor when the user comes back from them. Its own helpers
// (phoneme picker, channel registration, the import and its name choice) hand their results into the open
// editor, and message boxes or another application leave it as it was: a reload would drop the queue.
bool Tfrm_editpgm::activatedFromAnotherWindow() const
{
    const QWidget* from = m_activeWindows->previous();
    if (!from)
        return false;
    // A window not created yet cannot have been the one active before.
    const std::array<const QWidget*, 4> openers = {m_windows.main_frm.get(), m_windows.AboutBox.ifCreated(),
                                                   m_windows.frm_verificareventos.ifCreated(),
                                                   m_windows.frm_getprogramacaocanal.ifCreated()};
    return std::find(openers.begin(), openers.end(), from) != openers.end();
}

bool Tfrm_editpgm::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        const bool reload = m_justShown || activatedFromAnotherWindow();
        m_justShown = false;
        if (reload)
            FormActivate();
    }
    return result;
}

void Tfrm_editpgm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        m_justShown = true;
    // Right at once, then every second while shown.
    Timer1Timer();
    Timer1.start();
}

void Tfrm_editpgm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Timer1.stop();
}

bool Tfrm_editpgm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The focus coming back with the window or from a popup is no entering of the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            duracaoEnter();
    }
    return QWidget::eventFilter(watched, event);
}

// OK answers Enter and Cancel Escape, wherever the focus is.
void Tfrm_editpgm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_ui->gravar->click();
        return;
    case Qt::Key_Escape:
        m_ui->BitBtn2->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
