#pragma once

#include "errordisplay.h"

#include <QStringList>
#include <QWidget>

#include <memory>

struct Services;
class QEvent;
class QKeyEvent;
class QShowEvent;

namespace Ui {
class Tfrm_perdidos;
}

// The "Perdidos" list in a window of its own: the airings that passed while nobody was watching, oldest
// first, in a table that scrolls however long the list grows. The list is read again whenever the window is
// shown or activated, so airings missed while it stays open appear. "Limpar lista" empties it after a
// question.
class Tfrm_perdidos : public QWidget
{
    Q_OBJECT

public:
    explicit Tfrm_perdidos(Services& services, QWidget* parent = nullptr);
    ~Tfrm_perdidos() override;

    Ui::Tfrm_perdidos* ui() const { return m_ui.get(); }

public slots:
    void FormShow();     // a new opening: the list as it is now, sized to the screen
    void FormActivate(); // the list as it is now
    void clearClick();   // "Limpar lista"
    void closeClick();

signals:
    // The list was emptied, or airings the tray still counted were shown here.
    void listChanged();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillList();
    void fitToScreen();

    Services& m_services;
    std::unique_ptr<Ui::Tfrm_perdidos> m_ui;
    ErrorBoxActivation m_errorBoxActivation;
    QStringList m_shownKeys; // the airings in the table
    bool m_cleared = false;  // emptied by "Limpar lista" since the window was opened
};
