/*
 * Hands out the one shared hook set, built on first use.
 */
#include "app/window_neighbours.h"

namespace apv {

WindowNeighbours& gf_windowNeighbours()
{
    static WindowNeighbours neighbours;
    return neighbours;
}

} // namespace apv
