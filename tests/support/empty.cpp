// Keeps the test support library non-empty when no helper files exist.
