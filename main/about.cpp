/*
 * Sets up the about box from its designer form, with the window icon as its picture.
 */
#include "about.h"
#include "ui_about.h"

#include "appicons.h"

#include <QScreen>

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ui(std::make_unique<Ui::TAboutBox>())
{
    m_ui->setupUi(this);
    setFixedSize(298, 213);
    m_ui->ProgramIcon->setPixmap(WindowIcon().pixmap(128, 128));
    // The centring subtracts the centre of rect(), so it comes after the fixed size; with no
    // screen the position is left alone.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    connect(m_ui->OKButton, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::OKButtonClick()
{
    close();
}
