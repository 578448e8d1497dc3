#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

struct AppWindows;
struct Services;

namespace Ui {
class Tfrm_seleciona_nome_correto;
}

// The modal dialog in which the user picks the exact program name among the candidates the import found
// (or corrects it by hand). The import fills lista_nomes_possiveis before showing it.
class Tfrm_seleciona_nome_correto : public QDialog
{
    Q_OBJECT

public:
    Tfrm_seleciona_nome_correto(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_seleciona_nome_correto() override;

    Ui::Tfrm_seleciona_nome_correto* ui() const { return m_ui.get(); }

    // The name the dialog was left with: the edit's text after "Ok", empty after any other way out.
    QString nome_escolhido;

    // How an import lets the user pick among its candidates: says how many were found (none ends there, with
    // an empty result), fills the list and runs the dialog; the chosen name, empty when cancelled.
    QString escolher_nome(const QStringList& candidatos);

public slots:
    void FormShow();
    void lista_nomes_possiveisClick();
    void Button1Click(); // uses the chosen name
    void Button2Click(); // closes without choosing a name
    // Escape and the title bar's close button end here as well as "Cancelar".
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Services& m_services;
    std::unique_ptr<Ui::Tfrm_seleciona_nome_correto> m_ui;
};
