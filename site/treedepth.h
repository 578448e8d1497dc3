#pragma once

#include <QByteArrayView>

#include <gumbo.h>

// An element node (a template counts as one): the nodes that nest.
bool isElement(const GumboNode* node);

// How deeply the elements of a parsed tree nest: the root element counts 1, each element inside one more.
// Walked with an explicit stack, so any depth can be measured.
int elementDepth(const GumboNode* root);

// The element depth of the tree gumbo builds for a UTF-8 page, parsed with no practical budget (-1 if memory
// ran out): for checking what the page reader refuses against what the parser really makes of a page.
int parsedElementDepth(QByteArrayView utf8);
