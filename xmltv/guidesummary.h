#pragma once

#include "xmltvguide.h"

#include <QString>

// What the import window says after a guide was read: "Guia lido: 120 programas", followed by
// "; 3 ignorados (horário inválido)" when programmes were left out for their times and by
// "; 2 ignorados (sem canal)" when some were left out for naming no channel.
QString GuideReadSummary(const XmltvGuide& guide);
