#pragma once

#include <QString>
#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;

namespace Ui {
class Tfrm_editpgm;
}

// The program editor: one program's weekly airings, its description and its pending statements.
// Other windows read and write its controls (ui()) and public fields directly.
class Tfrm_editpgm : public QWidget
{
    Q_OBJECT

public:
    Tfrm_editpgm(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_editpgm() override;

    Ui::Tfrm_editpgm* ui() const { return m_ui.get(); }

    // Set by the openers before showing the window.
    bool novo_evento = false;
    QString sel_programa;
    QString sel_canal;
    QString sel_duracao;
    bool mudou_descricao = false;

private:
    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_editpgm> m_ui;
};
