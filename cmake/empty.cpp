// Keeps a game library non-empty while its folders fill up.
