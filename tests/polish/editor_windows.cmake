# The clip editor, the properties window and the about window with the keyboard and a screen reader.
