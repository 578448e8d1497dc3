#pragma once

#include "query.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

struct AppWindows;
struct Services;
class ActiveWindowHistory;
class MaskedTimeEdit;
class QListWidget;

namespace Ui {
class Tfrm_editpgm;
}

// The program editor: one program's weekly airings, its description and its pending statements.
// Other windows work on it through its public fields and the face below: the imports fill the statement
// queue and press OK, the phoneme picker writes the speech form and sets mudou_descricao. Only tests reach
// its form (ui()).
class Tfrm_editpgm : public QWidget
{
    Q_OBJECT

public:
    Tfrm_editpgm(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_editpgm() override;

    Ui::Tfrm_editpgm* ui() const { return m_ui.get(); }

    // The program in the editor, as its fields show it now.
    QString programName() const;
    QString channelName() const;
    QString durationText() const;
    QString speechForm() const;
    void setSpeechForm(const QString& text);

    // The statements the schedule writer holds, which the invisible list sqls shows: what the last OK left
    // (a failed OK keeps its queue).
    int queuedCount() const;
    // An import wrote this program's airings through the writer: as after OK, a changed description is
    // offered for saving and the window hides.
    void importWritten();

    // Set by the openers before showing the window.
    bool novo_evento = false;
    QString sel_programa;
    QString sel_canal;
    QString sel_duracao;
    // The description (name, speech form, channel, duration) may have been changed: OK and Cancel offer to
    // save it. Set when the focus enters a description field and by the phoneme picker.
    bool mudou_descricao = false;

    // All on the main window's connection.
    Query qry_canal;
    Query qry_pgm;
    Query qry_gravar;
    QTimer Timer1;

public slots:
    // Resets the window and loads the program the openers named (or nothing, for a new one).
    void FormActivate();
    void Timer1Timer(); // copies the main window's date line, every second while shown

    void addpgm1Click();
    void SpeedButton1Click(); // a weekday's bin: removes the selected time of that day
    void GravarClick();
    void CancelarClick();
    void mudar_descricaoClick();
    void apagar_programaClick();
    void falarbtnClick();
    void SpeedButton2Click(); // opens the phoneme picker
    void SpeedButton3Click(); // "Site da NET": opens the operator import for this program
    void btn_novocanalClick();
    void duracaoEnter();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void loadChannels();                          // the channel list of Canal, from table canais
    bool registerChannel();                       // the registration dialog; true when a channel was added
    bool channelRegistered(const QString& canal); // in table canais
    bool confirmChannel();                        // false: go back, nothing written
    void executar_sql(Query& query, const QString& sql);
    void gravar_sqls();
    void apagar_horario(QListWidget& list);
    int achar_horario(const QListWidget& list, const QString& text) const;
    bool inserir_horario(QListWidget& list, const MaskedTimeEdit& field);
    void runQueue(bool withTypedTimes);
    bool saveTypedTime(int weekday);
    bool saveUnsavedTimes();
    void carregar_programa(const QString& programa, const QString& canal, const QString& duracao);

    QListWidget* weekdayList(int weekday) const;
    MaskedTimeEdit* weekdayTimeField(int weekday) const;
    bool acceptTime(const MaskedTimeEdit& field, const QString& refusal);
    bool activatedFromAnotherWindow() const;
    void offerToSaveDescription(const QString& caption);

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_editpgm> m_ui;
    ActiveWindowHistory* m_activeWindows = nullptr;
    bool m_justShown = false;
    // Per weekday (1 = Sunday), the field's text when its time was last saved: a different text is unsaved.
    std::array<QString, 8> m_savedTimeText;

    // The program as it was loaded: the keys of the description update. The update itself leaves them.
    QString programa_antigo;
    QString canal_antigo;
    QString duracao_antiga;
};
