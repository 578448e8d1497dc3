#pragma once

#include <QDialog>

#include <memory>

struct AppWindows;
struct Services;
class QShowEvent;

namespace Ui {
class CalDavSettings;
}

// "Configuração → Agenda na nuvem (CalDAV)...": the calendar the reminders are published to, the user and
// the password. The password goes to the desktop's secret store, or where there is none, is kept for this
// session only; it is never written to the settings. OK publishes at once what the calendar lacks.
class CalDavSettings : public QDialog
{
    Q_OBJECT

public:
    CalDavSettings(Services& services, AppWindows& windows, QWidget* parent = nullptr);
    ~CalDavSettings() override;

    Ui::CalDavSettings* ui() const { return m_ui.get(); }

    // Opened at start because the password is not known: says so above the fields.
    void askForPassword();

public slots:
    void accept() override; // OK: checks and keeps what was typed; stays open on a refusal

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();
    // The refusal of what was typed, or empty when it can be kept.
    QString refusal() const;

    Services& m_services;
    AppWindows& m_windows;
    std::unique_ptr<Ui::CalDavSettings> m_ui;
    bool m_askingPassword = false;
};
