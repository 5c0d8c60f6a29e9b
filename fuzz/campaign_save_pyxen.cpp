// The same target over the earlier build, whose planets keep their probe reports in the file.
#include "campaign_save.cpp"
