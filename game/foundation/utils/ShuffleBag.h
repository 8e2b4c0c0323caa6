#pragma once
// The utility library's shuffle bag: the base library's, under its own name.

#include "game/foundation/base/ShuffleBag.h"

template <class T>
using ShuffleBag = DVBase::ShuffleBag<T>;
