// The query of the object services that a search's criteria become.
#pragma once
#include "qrvn/layout.h"
#include "qrvn/object_query.h"

// A malloc'd query of 23 + 67 x count bytes (*pulLength): the criteria's
// container with the child flag of their scope (for scope 2, pszRootId with
// flag 1), one term per criterion. Null when a criterion names a row that
// no table has, or without memory.
ObjectQuery* maBuildObjectQuery(const SearchCriteriaRecord* pCriteria, const char* pszRootId, u32* pulLength);
