// gfx
