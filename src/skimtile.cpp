// Game core placeholder.
