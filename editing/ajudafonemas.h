#pragma once

#include "errordisplay.h"

#include <QDialog>
#include <QString>

#include <array>
#include <memory>

struct AppWindows;
struct Services;

namespace Ui {
class Tfrm_ajudafonemas;
}

// Composes a program's speech form from phoneme symbols and hands it back to the program editor.
// Shown modeless; OK and Cancel hide it.
class Tfrm_ajudafonemas : public QDialog
{
    Q_OBJECT

public:
    Tfrm_ajudafonemas(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_ajudafonemas() override;

    Ui::Tfrm_ajudafonemas* ui() const { return m_ui.get(); }

    // The voice's American English phoneme symbols in their phone-id order.
    static const std::array<QString, 49> tabela_fonemas;

public slots:
    void FormActivate();
    void fonemagridSelectCell(int column, int row);
    void falarbtnClick();
    void gravarClick();
    void BitBtn2Click(); // Cancel: closes without writing the speech form back

    // Escape and the title-bar button act as Cancel.
    void reject() override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillGrid();

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_ajudafonemas> m_ui;
    bool m_pressOnCurrentCell = false; // the last mouse press landed on the cell that was current already
    ErrorBoxActivation m_errorBoxActivation;
};
