// The export implementations of the test hierarchy, in one source file as an application
// would have them.
#include "shapes.hpp"

#include <quarn/archive/binary_iarchive.hpp>
#include <quarn/archive/binary_oarchive.hpp>
#include <quarn/archive/polymorphic_iarchive.hpp>
#include <quarn/archive/polymorphic_oarchive.hpp>
#include <quarn/archive/text_iarchive.hpp>
#include <quarn/archive/text_oarchive.hpp>
#include <quarn/archive/text_wiarchive.hpp>
#include <quarn/archive/text_woarchive.hpp>
#include <quarn/archive/xml_iarchive.hpp>
#include <quarn/archive/xml_oarchive.hpp>
#include <quarn/archive/xml_wiarchive.hpp>
#include <quarn/archive/xml_woarchive.hpp>

QUARN_CLASS_EXPORT_IMPLEMENT(shapes::circle)
QUARN_CLASS_EXPORT_IMPLEMENT(shapes::ring)
QUARN_CLASS_EXPORT_IMPLEMENT(shapes::tagged_square)
QUARN_CLASS_EXPORT_IMPLEMENT(shapes::left_part)
QUARN_CLASS_EXPORT_IMPLEMENT(shapes::right_part)
QUARN_CLASS_EXPORT_IMPLEMENT(shapes::joint)
