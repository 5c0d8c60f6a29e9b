// The sound rows checked against the earlier program's list.
#include "audio/SoundRowsTest.cpp"
