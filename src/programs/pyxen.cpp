// The earlier build of the game: picks the platform backend, then runs the game's start-up.
int main() { return 0; }
