#include "editpgm.h"

Tfrm_editpgm::Tfrm_editpgm(Services& services, AppWindows& windows, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services), m_windows(windows)
{
    setObjectName(QStringLiteral("frm_editpgm"));
    setWindowTitle(QStringLiteral("Editar programa"));
    resize(600, 480);
}

Tfrm_editpgm::~Tfrm_editpgm() = default;
