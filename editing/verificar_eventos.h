#pragma once

#include "errordisplay.h"

#include "query.h"

#include <QWidget>

#include <memory>

struct AppWindows;
struct Services;
class QKeyEvent;
class QueryModel;

namespace Ui {
class Tfrm_verificareventos;
}

// Lists the events of every weekday on registered channels, filtered by name, channel and weekday, and opens
// an event's program in the program editor.
class Tfrm_verificareventos : public QWidget
{
    Q_OBJECT

public:
    Tfrm_verificareventos(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_verificareventos() override;

    Ui::Tfrm_verificareventos* ui() const { return m_ui.get(); }

    Query tvqry;
    QueryModel* data_src_tvqry = nullptr;

    // The weekday number (1 = Domingo ... 7 = Sábado) of the item the weekday field shows, 0 for none.
    int selectedWeekday() const;

public slots:
    void FormActivate();
    void FiltrarClick();
    void programaKeyUp(QKeyEvent* key);
    void gridtvDblClick();
    void Button1Click(); // "Inserir novo Evento": opens the editor on a new program

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_verificareventos> m_ui;
    ErrorBoxActivation m_errorBoxActivation;
};
