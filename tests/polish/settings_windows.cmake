# The profile editor, save-as, preferences, progress and countdown windows with the keyboard and a screen reader.
