#include "editpgm.h"
#include "ui_editpgm.h"

Tfrm_editpgm::Tfrm_editpgm(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows),
      m_ui(std::make_unique<Ui::Tfrm_editpgm>())
{
    m_ui->setupUi(this);
    resize(600, 480);
}

Tfrm_editpgm::~Tfrm_editpgm() = default;
