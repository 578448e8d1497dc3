#pragma once

#include "query.h"

#include <QDialog>

#include <memory>

struct AppWindows;
struct Services;

namespace Ui {
class Tfrm_seletordecanal;
}

// Registers a channel: one row of canais with the name the program editor's channel field holds and the
// number typed here. Shown modally by the editor.
class Tfrm_seletordecanal : public QDialog
{
    Q_OBJECT

public:
    Tfrm_seletordecanal(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~Tfrm_seletordecanal() override;

    Ui::Tfrm_seletordecanal* ui() const { return m_ui.get(); }

    Query qry_canal;

public slots:
    void FormActivate();
    void Button1Click(); // registers the channel with the typed number
    void Button2Click(); // closes without registering

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::Tfrm_seletordecanal> m_ui;
};
