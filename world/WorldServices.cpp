/*
 * Holds the one shared WorldServices table; setting replaces it whole, so change a copy.
 */
#include "world/WorldServices.h"

namespace {
WorldServices services;
} // namespace

WorldServices SetWorldServices(const WorldServices& next) {
    WorldServices previous = services;
    services = next;
    return previous;
}

const WorldServices& GetWorldServices() {
    return services;
}
