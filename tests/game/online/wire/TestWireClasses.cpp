/*
 * Registers five test classes with the object factory, so a $classname can create them.
 */
#include "tests/game/online/wire/TestWireClasses.h"

#include "game/online/wire/DuskNetObjectCreator.h"

using namespace wiretest;

DUSKNET_REGISTER(TestLeaf)
DUSKNET_REGISTER(TestRecord)
DUSKNET_REGISTER(TestDerived)
DUSKNET_REGISTER(TestItem)
DUSKNET_REGISTER(TestSpecialItem)
