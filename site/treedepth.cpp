#include "treedepth.h"

#include "boundedparse.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

bool isElement(const GumboNode* node)
{
    return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

int elementDepth(const GumboNode* root)
{
    if (!root || !isElement(root))
        return 0;
    std::vector<std::pair<const GumboNode*, unsigned>> open{{root, 0u}}; // element, next child
    std::size_t deepest = 1;
    while (!open.empty()) {
        auto& [element, nextChild] = open.back();
        const GumboVector& children = element->v.element.children;
        if (nextChild == children.length) {
            open.pop_back();
            continue;
        }
        const auto* child = static_cast<const GumboNode*>(children.data[nextChild++]);
        if (isElement(child)) {
            open.emplace_back(child, 0u); // the references above are not used past this point
            deepest = std::max(deepest, open.size());
        }
    }
    return static_cast<int>(deepest);
}

int parsedElementDepth(QByteArrayView utf8)
{
    // A budget that no page meets, for the pool's way of freeing a deep tree.
    const BoundedParse parse(
        utf8, ParseBudget{std::chrono::hours(24), std::numeric_limits<std::size_t>::max() / 2});
    return parse.root() ? elementDepth(parse.root()) : -1;
}
