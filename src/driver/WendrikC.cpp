// The memory-locking driver's entry points. Its services come with the driver's own work.
extern "C" int WendrikC_Version() { return 1; }
