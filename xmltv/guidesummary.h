#pragma once

#include "xmltvguide.h"

#include <QString>

// What the import window says after a guide was read: "Guia lido: 120 programas", followed by
// "; 3 ignorados (horário inválido)" when programmes were left out.
QString GuideReadSummary(const XmltvGuide& guide);
