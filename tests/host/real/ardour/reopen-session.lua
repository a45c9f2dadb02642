-- Reopens the saved session: the programs are listed, the program chosen before saving
-- is the current one in both formats, and the VST3 shows the values set before saving.

start_engine ()
if not load_session (config.folder, config.name) then fail ("could not reopen the session") end
ARDOUR.LuaAPI.usleep (500000)

local inserts = velora_inserts ()
if #inserts ~= 2 then fail ("after reopening, Velora is on " .. #inserts .. " tracks, not 2") end

for _, insert in ipairs (inserts) do
    check_programs (insert)
    -- Only the VST3's values can be read here (see create-session.lua); the exports show
    -- that the LV2 restores its own.
    if insert.format == "VST3" then check_values (insert, config.settings, "after reopening") end
    local last = insert.plugin:last_preset ()
    if not last.valid or last.label ~= config.program then
        fail (insert.track .. " " .. insert.format .. ": the program after reopening is \"" .. tostring (last.label) .. "\", not " .. config.program)
    end
end
print ("session reopened")
